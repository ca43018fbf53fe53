#include "tests/support/raw_server.hpp"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <fmt/format.h>
#include <gtest/gtest.h>

namespace tavelin::test_support {

namespace {

char lower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool same_name(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

std::string_view trim(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

// A socket bound to 127.0.0.1 on a port the system picks; -1 on failure.
int bind_loopback(std::uint16_t& port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    socklen_t length = sizeof address;
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        ::close(fd);
        return -1;
    }
    port = ntohs(address.sin_port);
    return fd;
}

}  // namespace

void Event::set() {
    {
        const std::lock_guard guard(lock_);
        // Changed under the lock, so that a waiter that has just found it false cannot miss the
        // notification before it sleeps.
        set_ = true;
    }
    changed_.notify_all();
}

bool Event::is_set() const {
    const std::lock_guard guard(lock_);
    return set_;
}

bool Event::wait_for(std::chrono::milliseconds limit) const {
    std::unique_lock guard(lock_);
    // The predicate makes a wait that begins after set() return at once, and it ignores spurious
    // wake-ups.
    return changed_.wait_for(guard, limit, [this] { return set_; });
}

std::optional<std::string> RawRequest::header(std::string_view name) const {
    std::string_view rest = head;
    const std::size_t first_end = rest.find("\r\n");
    if (first_end == std::string_view::npos) return std::nullopt;
    rest.remove_prefix(first_end + 2);
    while (!rest.empty()) {
        const std::size_t end = rest.find("\r\n");
        const std::string_view line = rest.substr(0, end);
        // For "GET / HTTP/1.1\r\nHost: a\r\n\r\n" the loop sees "Host: a" and then an empty line,
        // which has no colon and is passed over.
        rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 2);
        const std::size_t colon = line.find(':');
        if (colon != std::string_view::npos && same_name(trim(line.substr(0, colon)), name)) {
            return std::string(trim(line.substr(colon + 1)));
        }
    }
    return std::nullopt;
}

std::optional<std::string> RawConnection::read_some() {
    char buffer[16384];
    for (;;) {
        const ssize_t count = ::recv(fd_, buffer, sizeof buffer, 0);
        if (count > 0) return std::string(buffer, static_cast<std::size_t>(count));
        if (count < 0 && errno == EINTR) continue;
        return std::nullopt;
    }
}

std::optional<RawRequest> RawConnection::read_request() {
    std::optional<RawRequest> request = read_head();
    if (!request) return std::nullopt;
    std::size_t length = 0;
    if (const auto value = request->header("Content-Length")) length = std::stoul(*value);
    while (pending_.size() < length) {
        std::optional<std::string> more = read_some();
        if (!more || stopping()) return std::nullopt;
        pending_ += *more;
    }
    // Bytes beyond the body stay for the next request: with a length of 5 and "helloGET /"
    // pending, the body is "hello" and "GET /" remains.
    request->body = pending_.substr(0, length);
    pending_.erase(0, length);
    return request;
}

std::uint64_t RawConnection::discard(std::uint64_t count) {
    // Part of the body may have arrived with the head, so the buffer counts first. For a count of
    // 100 with 30 bytes pending, 70 are read from the socket; the cap on each recv leaves whatever
    // follows them unread.
    std::uint64_t dropped = std::min<std::uint64_t>(count, pending_.size());
    pending_.erase(0, static_cast<std::size_t>(dropped));
    char buffer[65536];
    while (dropped < count) {
        const std::size_t wanted =
            static_cast<std::size_t>(std::min<std::uint64_t>(sizeof buffer, count - dropped));
        const ssize_t got = ::recv(fd_, buffer, wanted, 0);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        dropped += static_cast<std::uint64_t>(got);
    }
    return dropped;
}

std::optional<RawRequest> RawConnection::read_head() {
    std::size_t head_end = std::string::npos;
    // The whole buffer is searched after each read, so a blank line split between two reads is
    // still found.
    while ((head_end = pending_.find("\r\n\r\n")) == std::string::npos) {
        std::optional<std::string> more = read_some();
        if (!more || stopping()) return std::nullopt;
        pending_ += *more;
    }
    RawRequest request;
    request.head = pending_.substr(0, head_end + 4);
    pending_.erase(0, head_end + 4);
    const std::size_t method_end = request.head.find(' ');
    const std::size_t target_end = request.head.find(' ', method_end + 1);
    request.method = request.head.substr(0, method_end);
    request.target = request.head.substr(method_end + 1, target_end - method_end - 1);
    return request;
}

bool RawConnection::send(std::string_view bytes) {
    while (!bytes.empty()) {
        // MSG_NOSIGNAL turns a vanished peer into an error instead of a SIGPIPE that would end the
        // test program. One call may take only part of the bytes, hence the loop.
        const ssize_t sent = ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (sent < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(sent));
    }
    return true;
}

bool RawConnection::peer_closed() {
    for (;;) {
        pollfd one{.fd = fd_, .events = POLLIN | POLLRDHUP, .revents = 0};
        if (::poll(&one, 1, 0) <= 0) return false;
        // A peer that has shut down only its sending side counts as closed too, even while bytes
        // it sent earlier are still unread.
        if ((one.revents & (POLLRDHUP | POLLHUP | POLLERR)) != 0) return true;
        char buffer[4096];
        const ssize_t count = ::recv(fd_, buffer, sizeof buffer, MSG_DONTWAIT);
        if (count == 0) return true;
        if (count < 0) return errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR;
    }
}

bool RawConnection::wait_for_close() {
    while (read_some()) {
    }
    // The destructor's shutdown ends the read just as a closing peer does; the flag tells the two
    // apart.
    return !stopping();
}

RawServer::RawServer(Script script) : script_(std::move(script)) {
    listener_ = bind_loopback(port_);
    if (listener_ < 0 || ::listen(listener_, 16) != 0) {
        ADD_FAILURE() << "raw server: cannot listen on 127.0.0.1: " << std::strerror(errno);
        return;
    }
    acceptor_ = std::thread([this] { accept_loop(); });
}

void RawServer::accept_loop() {
    for (;;) {
        const int fd = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) {
            if (errno == EINTR || errno == ECONNABORTED) continue;
            return;  // shut down by the destructor
        }
        const std::lock_guard guard(lock_);
        // Recorded before the stop check, so that the destructor closes this socket on the early
        // return as well.
        sockets_.push_back(fd);
        if (stopping_) {
            ::shutdown(fd, SHUT_RDWR);
            return;
        }
        workers_.emplace_back([this, fd] {
            RawConnection connection(fd, stopping_);
            script_(connection);
            // The socket itself is closed by the destructor, so that its number cannot be
            // reused by another socket while the destructor may still shut it down.
            ::shutdown(fd, SHUT_RDWR);
        });
    }
}

RawServer::~RawServer() {
    // Set before any shutdown, so that a script woken by one already finds stopping() true.
    stopping_ = true;
    if (listener_ >= 0) ::shutdown(listener_, SHUT_RDWR);
    // Once the acceptor has ended, no further socket or worker can appear, and the lists below are
    // final.
    if (acceptor_.joinable()) acceptor_.join();
    std::vector<std::thread> workers;
    {
        const std::lock_guard guard(lock_);
        for (const int fd : sockets_) ::shutdown(fd, SHUT_RDWR);
        // The threads are joined without the lock: a script may call connections(), which takes
        // it, and would otherwise block the join for ever.
        workers.swap(workers_);
    }
    for (std::thread& worker : workers) worker.join();
    for (const int fd : sockets_) ::close(fd);
    if (listener_ >= 0) ::close(listener_);
}

std::string RawServer::url(std::string_view path) const {
    return fmt::format("http://127.0.0.1:{}{}", port_, path);
}

std::size_t RawServer::connections() const {
    const std::lock_guard guard(lock_);
    // Sockets are not removed when their script ends, so this counts every connection accepted so
    // far, not just the open ones.
    return sockets_.size();
}

RefusingPort::RefusingPort() {
    fd_ = bind_loopback(port_);
    if (fd_ < 0) ADD_FAILURE() << "cannot bind a port of 127.0.0.1: " << std::strerror(errno);
}

RefusingPort::~RefusingPort() {
    if (fd_ >= 0) ::close(fd_);
}

}  // namespace tavelin::test_support
