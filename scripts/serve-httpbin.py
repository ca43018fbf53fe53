#!/usr/bin/python3
"""Serves httpbin (python3-httpbin) with werkzeug on 127.0.0.1 for the examples.

    /usr/bin/python3 scripts/serve-httpbin.py [PORT]

Without PORT, or with 0, the system picks a free port. The port is printed on a
line of its own once the server has answered a request of its own, so a caller
can read it and start at once. Serves until it is interrupted or terminated.
Requests are not logged; errors of the application still go to standard error.

Run it with the system's /usr/bin/python3: that is where Debian installs httpbin,
and a python3 earlier on PATH (pyenv, a virtual environment) may not have it.
"""

import sys
import threading
import urllib.request

import httpbin
from werkzeug.serving import WSGIRequestHandler, make_server


class QuietHandler(WSGIRequestHandler):
    # One line per request would mix with the responses the examples print.
    def log_request(self, code="-", size="-"):
        pass


def main() -> int:
    if len(sys.argv) > 2 or (len(sys.argv) == 2 and not sys.argv[1].isdigit()):
        print(__doc__.strip().splitlines()[2].strip(), file=sys.stderr)
        return 2
    port = int(sys.argv[1]) if len(sys.argv) == 2 else 0
    server = make_server("127.0.0.1", port, httpbin.app, threaded=True, request_handler=QuietHandler)
    serving = threading.Thread(target=server.serve_forever, daemon=True)
    serving.start()

    # The check goes straight to the server: a proxy from the environment must not carry it.
    direct = urllib.request.build_opener(urllib.request.ProxyHandler({}))
    with direct.open(f"http://127.0.0.1:{server.port}/status/200", timeout=30) as response:
        response.read()
    print(server.port, flush=True)

    # SIGTERM ends the process at once; Ctrl+C ends it without a traceback.
    try:
        serving.join()
    except KeyboardInterrupt:
        pass
    return 0


if __name__ == "__main__":
    sys.exit(main())
