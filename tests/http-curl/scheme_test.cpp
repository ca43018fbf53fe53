// Only http and https: a request file or an imported command must not make libcurl read
// local files or talk to other local services, directly or through a redirect.

#include <string>
#include <vector>

#include <curl/curl.h>
#include <fmt/format.h>
#include <gtest/gtest.h>

#include "http-curl/transfer.hpp"
#include "tests/http-curl/transport_fixture.hpp"
#include "tests/support/http_server.hpp"
#include "tests/support/raw_server.hpp"

namespace tavelin::http_curl {
namespace {

using test::request;
namespace te = http::transport_error;

TEST(UrlScheme, AsLibcurlReadsIt) {
    struct Case {
        std::string_view url;
        std::optional<std::string_view> scheme;
    };
    const Case cases[] = {
        {"http://example.com/", "http"},
        {"HTTPS://example.com/", "HTTPS"},
        {"file:///etc/passwd", "file"},
        {"file:/etc/passwd", "file"},
        {"svn+ssh://host/", "svn+ssh"},
        {"localhost:8080/x", std::nullopt},  // a port, not a scheme: libcurl guesses http
        {"example.com/a://b", std::nullopt},
        {"1http://x/", std::nullopt},
        {"", std::nullopt},
        {"http:", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        EXPECT_EQ(url_scheme(c.url), c.scheme);
    }
}

class Schemes : public test::TransportTest {};

TEST_F(Schemes, OtherSchemesAreInvalidUrlsAndNothingIsSent) {
    // A live listener makes the count of connections at the end meaningful: with a closed port, an
    // attempt to connect would leave no trace. It never answers, it only waits for the client to
    // go.
    test_support::RawServer raw([](test_support::RawConnection& connection) { connection.wait_for_close(); });
    const std::string port = std::to_string(raw.port());
    struct Case {
        std::string url;
        std::string_view scheme;
    };
    const Case cases[] = {
        {"file:///etc/passwd", "file"},
        {"FILE:///etc/passwd", "FILE"},
        {"file:/etc/passwd", "file"},
        {"dict://127.0.0.1:" + port + "/info", "dict"},
        {"gopher://127.0.0.1:" + port + "/", "gopher"},
        {"ftp://127.0.0.1:" + port + "/", "ftp"},
        {"smtp://127.0.0.1:" + port + "/", "smtp"},
        {"telnet://127.0.0.1:" + port + "/", "telnet"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        const test::Outcome outcome = send(request("GET", c.url));
        ASSERT_FALSE(outcome);
        EXPECT_EQ(outcome.error().display(),
                  fmt::format("invalid URL: scheme `{}` is not allowed, only http and https", c.scheme));
    }
    // Checked once for all cases. It covers the URLs that name the port; for the file URLs the
    // error is the only evidence.
    EXPECT_EQ(raw.connections(), 0U);
}

TEST_F(Schemes, RedirectToAnotherSchemeIsNotFollowed) {
    test_support::RawServer raw([](test_support::RawConnection& connection) { connection.wait_for_close(); });
    const std::string port = std::to_string(raw.port());
    const std::vector<std::string> targets = {
        "file:///etc/passwd",
        "dict://127.0.0.1:" + port + "/info",
        "ftp://127.0.0.1:" + port + "/",
        "gopher://127.0.0.1:" + port + "/",
    };
    test_support::HttpServer http;
    http.server().Get(R"(/to/(\d+))", [&](const httplib::Request& req, httplib::Response& res) {
        // The number in the path picks the target: /to/1 redirects to the dict URL. The handler
        // holds `targets` by reference, so the vector is declared before the server and outlives
        // it.
        res.set_redirect(targets.at(std::stoul(req.matches[1])), 302);
    });
    ASSERT_TRUE(http.start());
    for (std::size_t i = 0; i < targets.size(); ++i) {
        SCOPED_TRACE(targets[i]);
        const test::Outcome outcome = send(request("GET", http.url(fmt::format("/to/{}", i))));
        // The 302 itself arrived, yet the transfer fails as a whole instead of handing that
        // response back.
        ASSERT_FALSE(outcome);
        ASSERT_TRUE(std::holds_alternative<te::InvalidUrl>(outcome.error().kind))
            << outcome.error().display();
        // Here the text is libcurl's own for an unsupported protocol, unlike the message for a URL
        // refused at the start. Only the part up to the parenthesis is compared.
        EXPECT_TRUE(outcome.error().display().starts_with(
            fmt::format("invalid URL: {} (", curl_easy_strerror(CURLE_UNSUPPORTED_PROTOCOL))))
            << outcome.error().display();
    }
    EXPECT_EQ(raw.connections(), 0U);
}

// Redirects between http and https, and to another http server, are still followed.
TEST_F(Schemes, RedirectToAnotherHttpServerIsFollowed) {
    test_support::RawServer other([](test_support::RawConnection& connection) {
        // Content-Length has to match the five bytes of "there", or the client would wait for more
        // or cut the body short.
        if (connection.read_request()) connection.send("HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nthere");
    });
    test_support::HttpServer http;
    http.server().Get("/to", [&](const httplib::Request&, httplib::Response& res) {
        res.set_redirect(other.url("/landing"), 307);
    });
    ASSERT_TRUE(http.start());
    const test::Outcome outcome = send(request("GET", http.url("/to")));
    ASSERT_TRUE(outcome) << outcome.error().display();
    EXPECT_EQ(test::body_bytes(outcome->body), "there");
    // The effective URL is that of the last request, not the one the caller asked for.
    EXPECT_EQ(outcome->effective_url, other.url("/landing"));
}

}  // namespace
}  // namespace tavelin::http_curl
