#pragma once

// A TCP server for exact wire behaviour that an HTTP library would not produce: a status
// line without a reason, a server that accepts and never answers, a body that drips. It
// listens on 127.0.0.1 on a free port and runs a script for every connection it accepts,
// each connection in a thread of its own.
//
//     test_support::RawServer raw([](test_support::RawConnection& c) {
//         if (c.read_request()) c.send("HTTP/1.1 200\r\nContent-Length: 2\r\n\r\nok");
//     });
//
// The destructor stops it: it shuts every connection down (a script blocked in a read or a
// wait then sees the end, and stopping() turns true) and joins every thread.
//
// Threading: scripts run on the server's threads; whatever they share with the test must be
// synchronised (Event below, atomics).

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace tavelin::test_support {

// A one-way flag that one thread sets and another waits for.
class Event {
  public:
    void set();
    bool is_set() const;
    // Whether it was set within `limit`; a limit is only a guard against a hang.
    bool wait_for(std::chrono::milliseconds limit) const;

  private:
    mutable std::mutex lock_;
    mutable std::condition_variable changed_;
    bool set_ = false;
};

// A request as read from the wire: the head up to its blank line, then a body of the length
// its Content-Length gives (none without one).
struct RawRequest {
    std::string method;
    std::string target;
    std::string head;  // request line and header lines, "\r\n" included
    std::string body;

    // The value of the first header of that name (ASCII case-insensitive), if any.
    std::optional<std::string> header(std::string_view name) const;
};

class RawConnection {
  public:
    RawConnection(int fd, const std::atomic<bool>& stopping) : fd_(fd), stopping_(stopping) {}

    // None when the peer closed first or the server stops.
    std::optional<RawRequest> read_request();
    // The request line and headers only (RawRequest::body stays empty): the body is left
    // for discard() or for the socket buffers to hold up the sender.
    std::optional<RawRequest> read_head();
    // Reads and drops up to `count` bytes, fewer when the peer closes first; the number dropped.
    std::uint64_t discard(std::uint64_t count);
    // Sends every byte; false when the peer is gone.
    bool send(std::string_view bytes);
    // Whether the peer has closed its side (reads what arrived meanwhile and drops it).
    bool peer_closed();
    // Blocks until the peer closes (true) or the server stops (false).
    bool wait_for_close();
    bool stopping() const noexcept { return stopping_.load(); }

  private:
    std::optional<std::string> read_some();

    int fd_;
    const std::atomic<bool>& stopping_;
    std::string pending_;  // read but not yet consumed
};

class RawServer {
  public:
    using Script = std::function<void(RawConnection&)>;

    // Listens at once; a failure to listen fails the test that made it.
    explicit RawServer(Script script);
    RawServer(const RawServer&) = delete;
    RawServer& operator=(const RawServer&) = delete;
    ~RawServer();

    std::uint16_t port() const noexcept { return port_; }
    // "http://127.0.0.1:{port}{path}"
    std::string url(std::string_view path) const;
    std::size_t connections() const;

  private:
    void accept_loop();

    Script script_;
    int listener_ = -1;
    std::uint16_t port_ = 0;
    std::atomic<bool> stopping_{false};
    mutable std::mutex lock_;
    std::vector<int> sockets_;          // guarded by lock_
    std::vector<std::thread> workers_;  // guarded by lock_
    std::thread acceptor_;
};

// A port of 127.0.0.1 that refuses connections for as long as this object lives: a socket
// bound to it that never listens, so no other test can take the port meanwhile.
class RefusingPort {
  public:
    RefusingPort();
    RefusingPort(const RefusingPort&) = delete;
    RefusingPort& operator=(const RefusingPort&) = delete;
    ~RefusingPort();

    std::uint16_t port() const noexcept { return port_; }

  private:
    int fd_ = -1;
    std::uint16_t port_ = 0;
};

}  // namespace tavelin::test_support
