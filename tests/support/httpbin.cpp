#include "tests/support/httpbin.hpp"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <thread>
#include <utility>

#include <fmt/core.h>

namespace tavelin::test_support {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

constexpr std::string_view python = "/usr/bin/python3";

// Serves httpbin's WSGI app on the address given as arguments. Threaded, so that a slow
// client cannot hold up the next test's requests.
constexpr std::string_view serve_script = R"(import sys
import httpbin
from werkzeug.serving import run_simple
run_simple(sys.argv[1], int(sys.argv[2]), httpbin.app, threaded=True)
)";

std::string log_tail(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    constexpr std::size_t keep = 2000;
    return text.size() > keep ? "..." + text.substr(text.size() - keep) : text;
}

// Whether GET /status/200 gets an HTTP status line back: accepting connections is not enough
// for a server that binds before it has loaded its application.
bool answers(std::uint16_t port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    const timeval limit{2, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bool ok = false;
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) {
        const std::string request =
            fmt::format("GET /status/200 HTTP/1.1\r\nHost: 127.0.0.1:{}\r\nConnection: close\r\n\r\n", port);
        if (::send(fd, request.data(), request.size(), MSG_NOSIGNAL) ==
            static_cast<ssize_t>(request.size())) {
            char reply[16] = {};
            const ssize_t got = ::recv(fd, reply, sizeof reply - 1, MSG_WAITALL);
            ok = got >= 12 && std::string_view(reply, 5) == "HTTP/";
        }
    }
    ::close(fd);
    return ok;
}

}  // namespace

Httpbin::Httpbin(TempDir dir, Process process, std::uint16_t port)
    : dir_(std::move(dir)), process_(std::move(process)), port_(port) {}

std::string Httpbin::url(std::string_view path) const {
    return fmt::format("http://127.0.0.1:{}{}", port_, path);
}

std::expected<Httpbin, std::string> Httpbin::start() {
    std::expected<TempDir, std::string> dir = TempDir::create("tavelin-httpbin-");
    if (!dir) return std::unexpected(dir.error());
    const fs::path log = dir->path() / "httpbin.log";
    // Another process may take the free port before python binds it: then try new ports.
    constexpr int attempts = 3;
    std::string last_error;
    for (int attempt = 0; attempt < attempts; ++attempt) {
        std::expected<std::uint16_t, std::string> port = free_port();
        if (!port) return std::unexpected(port.error());
        std::expected<Process, std::string> process = Process::spawn(
            fs::path(python), {"-c", std::string(serve_script), "127.0.0.1", std::to_string(*port)}, log);
        if (!process) return std::unexpected(process.error());
        // Bounded: 30 s, far beyond what loading httpbin takes.
        for (int poll = 0; poll < 1500; ++poll) {
            if (answers(*port)) return Httpbin(std::move(*dir), std::move(*process), *port);
            if (!process->running()) break;
            std::this_thread::sleep_for(20ms);
        }
        const bool ended = !process->running();
        last_error = fmt::format("httpbin {} on 127.0.0.1:{}; {}:\n{}",
                                 ended ? "ended before it answered" : "does not answer", *port, log.string(),
                                 log_tail(log));
        if (!ended) break;
    }
    return std::unexpected(last_error);
}

}  // namespace tavelin::test_support
