#pragma once

// Real servers for the transport tests and the benchmark: nginx (TLS with a test CA,
// HTTP/2), tinyproxy (HTTP proxy) and microsocks (SOCKS5 proxy). Each is started by the
// caller as a child process, without a shell, listening on 127.0.0.1 on free ports, with its
// configuration, logs and pid file in a temporary folder of its own; destroying the object
// stops the process (SIGTERM, then SIGKILL after a few seconds) and removes the folder.
//
// The proxies can reach 127.0.0.1 only: each binds its outgoing connections to a loopback
// address of its own (tinyproxy 127.0.0.3, microsocks 127.0.0.2), from which no other
// network is routable, and tinyproxy also filters every destination but 127.0.0.1. The
// distinct source addresses let nginx tell which proxy, if any, carried a request
// (location /peer).
//
// Threading: start servers from a thread that outlives them. A child is sent SIGTERM when
// the thread that started it ends (PR_SET_PDEATHSIG), so that a crashed test leaves no
// server behind.
//
// A program that is not installed is an error, never a skip: the test command installs them.

#include <sys/types.h>

#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tavelin::test_support {

// A fresh folder under the system's temporary folder, removed with its contents.
class TempDir {
  public:
    static std::expected<TempDir, std::string> create(std::string_view prefix);

    TempDir(TempDir&& other) noexcept;
    TempDir& operator=(TempDir&& other) noexcept;
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    ~TempDir();

    const std::filesystem::path& path() const noexcept { return path_; }

  private:
    explicit TempDir(std::filesystem::path path) : path_(std::move(path)) {}
    std::filesystem::path path_;  // empty once moved from
};

// A port of 127.0.0.1 that was free a moment ago: another process may still take it before
// the server binds it, which the launchers answer by trying again on new ports.
std::expected<std::uint16_t, std::string> free_port();

// Creates or replaces a file with exactly `text`.
std::expected<void, std::string> write_file(const std::filesystem::path& path, std::string_view text);

// Whether something accepts connections on 127.0.0.1:port.
bool accepts(std::uint16_t port);

// The path of an installed program, searched on PATH and in the sbin folders (nginx lives in
// /usr/sbin, which an ordinary user's PATH often lacks).
std::expected<std::filesystem::path, std::string> find_program(std::string_view name);

// A child process started with fork and exec (no shell). Standard input is /dev/null;
// standard output and error go to `output`. Destroying it stops it.
class Process {
  public:
    static std::expected<Process, std::string> spawn(const std::filesystem::path& program,
                                                     const std::vector<std::string>& args,
                                                     const std::filesystem::path& output);

    Process(Process&& other) noexcept;
    Process& operator=(Process&& other) noexcept;
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;
    ~Process();

    pid_t pid() const noexcept { return pid_; }
    // Whether it still runs; reaps it once it has ended.
    bool running();
    // Waits until it ends on its own: its exit code, or -1 when a signal ended it.
    int wait();
    // SIGTERM, SIGKILL when it has not ended a few seconds later; then reaps it.
    void stop();

  private:
    explicit Process(pid_t pid) : pid_(pid) {}
    pid_t pid_ = -1;  // -1 once reaped or moved from
    std::optional<int> status_;
};

// Runs a program to its end; fails unless it exits with 0. Output goes to `output`.
std::expected<void, std::string> run_program(std::string_view name, const std::vector<std::string>& args,
                                             const std::filesystem::path& output);

// A certificate authority made for one test run, and a server certificate it signed for
// 127.0.0.1 and localhost (subjectAltName). Both keys are P-256, which keeps generation fast.
class TestCa {
  public:
    static std::expected<TestCa, std::string> generate();

    const std::filesystem::path& ca_cert() const noexcept { return ca_cert_; }
    const std::filesystem::path& server_cert() const noexcept { return server_cert_; }
    const std::filesystem::path& server_key() const noexcept { return server_key_; }

  private:
    explicit TestCa(TempDir dir);
    TempDir dir_;
    std::filesystem::path ca_cert_, server_cert_, server_key_;
};

// nginx on two ports of 127.0.0.1: plain HTTP, and TLS with HTTP/2 (the server certificate of
// a TestCa). Locations:
//   /static.txt  a small static file (static_body())
//   /protocol    the request's protocol as nginx saw it ("HTTP/1.1", "HTTP/2.0")
//   /peer        "{client address}|{Via header}", e.g. "127.0.0.3|1.1 tavelin-proxy (tinyproxy/1.11.1)"
// Every request is logged to access_log() as "{connection serial} {status} {request line}".
class Nginx {
  public:
    static std::expected<Nginx, std::string> start(const TestCa& ca);

    std::uint16_t http_port() const noexcept { return http_port_; }
    std::uint16_t https_port() const noexcept { return https_port_; }
    // "http://127.0.0.1:{http_port}{path}" and the same over TLS.
    std::string http_url(std::string_view path) const;
    std::string https_url(std::string_view path) const;
    std::filesystem::path access_log() const;
    static std::string_view static_body() noexcept;

  private:
    Nginx(TempDir dir, Process process, std::uint16_t http_port, std::uint16_t https_port);
    TempDir dir_;
    Process process_;  // declared after dir_: stopped before the folder goes
    std::uint16_t http_port_, https_port_;
};

// tinyproxy, an HTTP proxy (CONNECT included) on 127.0.0.1.
class TinyProxy {
  public:
    // The address its outgoing connections come from.
    static constexpr std::string_view source_address = "127.0.0.3";

    static std::expected<TinyProxy, std::string> start();

    std::uint16_t port() const noexcept { return port_; }
    // "http://127.0.0.1:{port}"
    std::string url() const;

  private:
    TinyProxy(TempDir dir, Process process, std::uint16_t port);
    TempDir dir_;
    Process process_;
    std::uint16_t port_;
};

// microsocks, a SOCKS5 proxy on 127.0.0.1.
class MicroSocks {
  public:
    // The address its outgoing connections come from.
    static constexpr std::string_view source_address = "127.0.0.2";

    static std::expected<MicroSocks, std::string> start();

    std::uint16_t port() const noexcept { return port_; }
    // "{scheme}://127.0.0.1:{port}", scheme "socks5" or "socks5h".
    std::string url(std::string_view scheme = "socks5") const;

  private:
    MicroSocks(TempDir dir, Process process, std::uint16_t port);
    TempDir dir_;
    Process process_;
    std::uint16_t port_;
};

}  // namespace tavelin::test_support
