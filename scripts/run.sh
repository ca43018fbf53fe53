#!/usr/bin/env bash
# Installs what is needed, builds tavelin (release), starts httpbin on 127.0.0.1 and runs
# the example collection in examples/ against it with `tavelin run`, printing every
# response. Arguments are passed on to each `tavelin run` (for example --body-only).
# Exits with the first non-zero status of tavelin, or 0 when every run succeeded.
#
# With --gui (the first argument) it opens the copy of the collection in the windowed program
# tavelin_gui instead, its requests resolving against the same httpbin without choosing an
# environment, and stops the server when the window closes; it exits with the program's
# status, or 2 without a display. Without --gui it never opens a window, display or not.
#
# The examples' environment "local" names the server's address in the variable "base".
# The server gets a free port, so the script works on a copy of examples/ whose private
# environments file sets "base" to that port; the committed files stay as they are.
set -euo pipefail
cd "$(dirname "$0")/.."
root="$PWD"

gui=0
if [[ "${1:-}" == "--gui" ]]; then
  gui=1
  shift
  if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" ]]; then
    echo "run.sh: --gui needs a display, and neither DISPLAY nor WAYLAND_DISPLAY is set" >&2
    exit 2
  fi
fi

scripts/install-deps.sh
cmake --preset release
if ((gui)); then
  cmake --build --preset release --target tavelin_gui
else
  cmake --build --preset release --target tavelin
fi
tavelin="$root/build/release/cli/tavelin"
tavelin_gui="$root/build/release/gui/tavelin_gui"

work="$(mktemp -d "${TMPDIR:-/tmp}/tavelin-examples.XXXXXX")"
server=""
cleanup() {
  if [[ -n "$server" ]]; then
    kill "$server" 2>/dev/null || true
    wait "$server" 2>/dev/null || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT

# The system's python3 is the one with httpbin; another python3 may come first on PATH.
/usr/bin/python3 scripts/serve-httpbin.py >"$work/port" 2>"$work/httpbin.log" &
server=$!
# It prints its port once it has answered; bounded at 30 s.
for _ in $(seq 300); do
  [[ -s "$work/port" ]] && break
  if ! kill -0 "$server" 2>/dev/null; then
    echo "run.sh: httpbin did not start:" >&2
    cat "$work/httpbin.log" >&2
    exit 1
  fi
  sleep 0.1
done
port="$(head -n 1 "$work/port")"
[[ "$port" =~ ^[0-9]+$ ]] || { echo "run.sh: httpbin gave no port" >&2; cat "$work/httpbin.log" >&2; exit 1; }
echo "run.sh: httpbin on 127.0.0.1:$port" >&2

mkdir "$work/examples"
cp -R examples/. "$work/examples/"
# "$shared" too, so that the windowed program, which starts with no environment chosen, sends
# there as well.
printf '{\n  "$shared": {\n    "base": "http://127.0.0.1:%s"\n  },\n  "local": {\n    "base": "http://127.0.0.1:%s"\n  }\n}\n' \
  "$port" "$port" >"$work/examples/http-client.private.env.json"

# The requests go to 127.0.0.1 directly, whatever proxy the environment names.
export no_proxy="127.0.0.1${no_proxy:+,$no_proxy}"
export NO_PROXY="127.0.0.1${NO_PROXY:+,$NO_PROXY}"

if ((gui)); then
  echo "=== tavelin_gui $work/examples" >&2
  status=0
  "$tavelin_gui" "$work/examples" || status=$?
  exit "$status"
fi

# From inside the copy, so that the paths are the ones a user types there.
cd "$work/examples"
status=0
for file in basics.http session.http auth/bearer.http; do
  echo "=== tavelin run --env local --pretty --fail ${*:+$* }$file" >&2
  "$tavelin" run --env local --pretty --fail "$@" "$file" || { s=$?; ((status != 0)) || status=$s; }
done
echo "=== tavelin curl --env local --name basic auth/bearer.http" >&2
"$tavelin" curl --env local --name basic auth/bearer.http || { s=$?; ((status != 0)) || status=$s; }
exit "$status"
