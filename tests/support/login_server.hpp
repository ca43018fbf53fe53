#pragma once

// A site whose login sets the session cookie on the redirect that answers it, as many sites
// do: cpp-httplib on 127.0.0.1, which "localhost" reaches too, so that one server on one port
// stands for two hosts. Routes (GET and POST):
//
//   /login[?to=URL]         302 to URL (percent-encoded; default /home), setting "sid=s3cret; Path=/"
//   /set-for?domain=D       302 to /home, setting "planted=1; Domain=D; Path=/"
//   anything else           200 with "{path} cookie={Cookie header} auth={Authorization}\n",
//                           "-" for a header that did not come
//
// Every request is also noted in that form, in arrival order (seen()).
//
// Threading: routes run on the server's threads; seen() may be called from any thread.

#include <expected>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include <fmt/format.h>

#include "tests/support/http_server.hpp"

namespace tavelin::test_support {

class LoginServer {
  public:
    static constexpr std::string_view session_cookie = "sid=s3cret";

    LoginServer() {
        const auto handle = [this](const httplib::Request& req, httplib::Response& res) { answer(req, res); };
        auto& server = http_.server();
        server.Get("/.*", handle);
        server.Post("/.*", handle);
    }

    std::expected<void, std::string> start() { return http_.start(); }

    // "http://127.0.0.1:{port}{path}"
    std::string url(std::string_view path) const { return http_.url(path); }
    // The same server under another host name: "http://localhost:{port}{path}"
    std::string localhost_url(std::string_view path) const {
        return fmt::format("http://localhost:{}{}", http_.port(), path);
    }

    // `text` percent-encoded for a query parameter's value.
    static std::string encode(std::string_view text) {
        std::string out;
        for (const char c : text) {
            const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                               c == '-' || c == '.' || c == '_' || c == '~';
            out += plain ? std::string(1, c) : fmt::format("%{:02X}", static_cast<unsigned char>(c));
        }
        return out;
    }

    std::vector<std::string> seen() const {
        const std::lock_guard guard(lock_);
        return seen_;
    }

  private:
    static std::string header(const httplib::Request& req, const char* name) {
        return req.has_header(name) ? req.get_header_value(name) : "-";
    }

    void answer(const httplib::Request& req, httplib::Response& res) {
        std::string line = fmt::format("{} cookie={} auth={}\n", req.path, header(req, "Cookie"),
                                       header(req, "Authorization"));
        {
            const std::lock_guard guard(lock_);
            seen_.push_back(line);
        }
        if (req.path == "/login") {
            res.set_header("Set-Cookie", fmt::format("{}; Path=/", session_cookie));
            res.set_redirect(req.has_param("to") ? req.get_param_value("to") : "/home", 302);
        } else if (req.path == "/set-for") {
            res.set_header("Set-Cookie",
                           fmt::format("planted=1; Domain={}; Path=/", req.get_param_value("domain")));
            res.set_redirect("/home", 302);
        } else {
            res.set_content(line, "text/plain");
        }
    }

    HttpServer http_;
    mutable std::mutex lock_;
    std::vector<std::string> seen_;
};

}  // namespace tavelin::test_support
