#pragma once

// An HTTP server inside the test process: cpp-httplib on 127.0.0.1, on a free port, served
// from a thread of its own. Register the routes on server(), then start(); the destructor
// stops it and waits for its threads.
//
//     test_support::HttpServer http;
//     http.server().Get("/hello", [](const httplib::Request&, httplib::Response& res) {
//         res.set_content("hi", "text/plain");
//     });
//     ASSERT_TRUE(http.start()) << ...;
//     request.url = http.url("/hello");
//
// A TLS server is the same with an httplib::SSLServer handed to the constructor.
//
// Threading: routes run on the server's worker threads; whatever they share with the test
// must be synchronised. Construct, register, start and destroy on one thread.

#include <cstdint>
#include <expected>
#include <memory>
#include <string>
#include <string_view>
#include <thread>

#include <httplib.h>

namespace tavelin::test_support {

class HttpServer {
  public:
    explicit HttpServer(std::unique_ptr<httplib::Server> server = std::make_unique<httplib::Server>());
    HttpServer(const HttpServer&) = delete;
    HttpServer& operator=(const HttpServer&) = delete;
    ~HttpServer();

    httplib::Server& server() noexcept { return *server_; }

    // Binds 127.0.0.1 on a free port and starts serving; returns once requests are taken.
    std::expected<void, std::string> start();
    std::uint16_t port() const noexcept { return port_; }
    // "{scheme}://127.0.0.1:{port}{path}"
    std::string url(std::string_view path, std::string_view scheme = "http") const;

  private:
    std::unique_ptr<httplib::Server> server_;
    std::thread thread_;
    std::uint16_t port_ = 0;
};

}  // namespace tavelin::test_support
