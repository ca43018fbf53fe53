#include "tests/support/http_server.hpp"

#include <atomic>
#include <memory>

#include <fmt/format.h>

namespace tavelin::test_support {

HttpServer::HttpServer(std::unique_ptr<httplib::Server> server) : server_(std::move(server)) {
    // Short keep-alive: a finished transfer closes its connection anyway, and stopping then
    // never waits long for an idle one.
    server_->set_keep_alive_timeout(1);
}

HttpServer::~HttpServer() {
    if (thread_.joinable()) {
        server_->stop();
        thread_.join();
    }
}

std::expected<void, std::string> HttpServer::start() {
    if (thread_.joinable()) return std::unexpected("already started");
    const int port = server_->bind_to_any_port("127.0.0.1");
    if (port <= 0) return std::unexpected("cannot bind a port of 127.0.0.1");
    port_ = static_cast<std::uint16_t>(port);
    auto ended = std::make_shared<std::atomic<bool>>(false);
    thread_ = std::thread([server = server_.get(), ended] {
        server->listen_after_bind();
        *ended = true;
    });
    // stop() before the accept loop runs would be lost and leave the thread serving forever.
    while (!server_->is_running()) {
        if (*ended) {
            thread_.join();
            return std::unexpected("the server ended at once (an SSLServer without a valid certificate?)");
        }
        std::this_thread::yield();
    }
    return {};
}

std::string HttpServer::url(std::string_view path, std::string_view scheme) const {
    return fmt::format("{}://127.0.0.1:{}{}", scheme, port_, path);
}

}  // namespace tavelin::test_support
