// Requests and responses over real connections to servers on 127.0.0.1: what is sent, and
// how the response is assembled.

#include <algorithm>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include <curl/curl.h>
#include <fmt/format.h>
#include <gtest/gtest.h>

#include "tests/http-curl/transport_fixture.hpp"
#include "tests/support/http_server.hpp"
#include "tests/support/raw_server.hpp"

namespace tavelin::http_curl {
namespace {

using namespace std::chrono_literals;
using test::request;
namespace te = http::transport_error;
namespace tb = http::transport_body;

// Adds nothing to its base; it only names the suite. The base calls global_init() once for the
// suite and gives each test a runtime and a transport of its own, so no connection or setting
// carries over from one test to the next.
class Transfer : public test::TransportTest {};

// Names are compared byte for byte, case included, and the first match wins. An absent header
// gives nullopt while a present but empty one gives "", a difference the tests rely on. The value
// is a copy, so it does not depend on the response living on.
std::optional<std::string> find_header(const http::Response& response, std::string_view name) {
    for (const http::HeaderPair& header : response.headers) {
        if (header.name == name) return header.value;
    }
    return std::nullopt;
}

TEST_F(Transfer, PlainGetGivesStatusHeadersBodyAndOrderedTimings) {
    test_support::HttpServer http;
    http.server().Get("/hello", [](const httplib::Request&, httplib::Response& res) {
        // The padding is there to be lost: the check further down expects "hi there" without the
        // outer spaces, with the inner one kept.
        res.set_header("X-Greeting", "  hi there  ");
        res.set_content("hello, world", "application/octet-stream");
    });
    ASSERT_TRUE(http.start());

    const test::Outcome outcome = send(request("GET", http.url("/hello")));
    ASSERT_TRUE(outcome) << outcome.error().display();
    const http::Response& response = *outcome;
    EXPECT_EQ(response.status, 200);
    EXPECT_EQ(response.reason, "OK");
    EXPECT_EQ(response.http_version, "HTTP/1.1");
    EXPECT_EQ(find_header(response, "X-Greeting"), "hi there");
    EXPECT_EQ(response.content_type(), "application/octet-stream");
    EXPECT_EQ(test::body_bytes(response.body), "hello, world");
    // body_bytes() reads a body from memory or from a file alike, so where this small one was put
    // needs a check of its own.
    EXPECT_TRUE(std::holds_alternative<http::response_body::InMemory>(response.body));
    EXPECT_EQ(response.size, 12U);
    EXPECT_EQ(response.effective_url, http.url("/hello"));

    // Each instant counts from the start of the transfer, so they never go backwards.
    const http::Timings& t = response.timings;
    // Only "not later than": on the loopback address two neighbouring steps can fall on the same
    // instant, so a strict comparison could fail by chance.
    EXPECT_LE(t.dns, t.connect);
    EXPECT_LE(t.connect, t.ttfb);
    EXPECT_LE(t.ttfb, t.total);
    EXPECT_GT(t.total, Duration{});
    EXPECT_EQ(t.tls, Duration{});  // no TLS on this connection
}

// What the server writes on its status line decides version and reason; a missing reason
// takes the standard phrase, which is empty for a code outside the table.
TEST_F(Transfer, StatusLineGivesVersionAndReason) {
    struct Case {
        std::string_view status_line;
        std::uint16_t status;
        std::string_view version;
        std::string_view reason;
    };
    // The second line ends in a space with no phrase after it, which counts as missing just like
    // no space at all. In the third the server's own words win over the standard "OK", and 299 has
    // no standard phrase to fall back on.
    const Case cases[] = {
        {"HTTP/1.1 200", 200, "HTTP/1.1", "OK"},
        {"HTTP/1.1 404 ", 404, "HTTP/1.1", "Not Found"},
        {"HTTP/1.1 200 Fine, thanks", 200, "HTTP/1.1", "Fine, thanks"},
        {"HTTP/1.0 299", 299, "HTTP/1.0", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status_line);
        // The server is built anew for each case and destroyed at the end of the pass, so the
        // handler's reference to c stays valid for as long as the server exists.
        test_support::RawServer raw([&](test_support::RawConnection& connection) {
            if (!connection.read_request()) return;
            connection.send(
                fmt::format("{}\r\nContent-Length: 2\r\nConnection: close\r\n\r\nok", c.status_line));
        });
        const test::Outcome outcome = send(request("GET", raw.url("/")));
        ASSERT_TRUE(outcome) << outcome.error().display();
        EXPECT_EQ(outcome->status, c.status);
        EXPECT_EQ(outcome->http_version, c.version);
        EXPECT_EQ(outcome->reason, c.reason);
        EXPECT_EQ(test::body_bytes(outcome->body), "ok");
    }
}

// Only the headers of the last response are kept, and only the first colon splits a line.
TEST_F(Transfer, HeadersOfTheFinalResponseOnly) {
    // Two responses go out in one write, an interim 100 and the final 200. The header collector
    // has to start afresh at the second status line, or X-Interim would end up in the result.
    test_support::RawServer raw([](test_support::RawConnection& connection) {
        if (!connection.read_request()) return;
        connection.send(
            "HTTP/1.1 100 Continue\r\nX-Interim: yes\r\n\r\n"
            "HTTP/1.1 200 OK\r\nX-Colons: a: b:c\r\nX-Empty:\r\nContent-Length: 0\r\nConnection: "
            "close\r\n\r\n");
    });
    const test::Outcome outcome = send(request("GET", raw.url("/")));
    ASSERT_TRUE(outcome) << outcome.error().display();
    EXPECT_EQ(outcome->status, 200);
    // Comparing the whole list checks the order and the spelling of the names too, and that
    // nothing from the interim response is left. "X-Colons: a: b:c" splits into "X-Colons" and "a:
    // b:c", and "X-Empty:" stays in the list with an empty value.
    const std::vector<http::HeaderPair> expected{
        {"X-Colons", "a: b:c"}, {"X-Empty", ""}, {"Content-Length", "0"}, {"Connection", "close"}};
    EXPECT_EQ(outcome->headers, expected);
}

// A chain of two redirects: /a answers 301 to /b, /b answers 302 to /c, and /c answers with the
// body "end". Both hops set X-Hop and only the last page sets X-Final, so the headers of a result
// tell which response it came from.
class Redirects : public test::TransportTest {
  protected:
    void SetUp() override {
        // The handler captures the fixture because the absolute URL of /b is asked for when a
        // request arrives, not when the handler is registered.
        http_.server().Get("/a", [this](const httplib::Request&, httplib::Response& res) {
            res.set_header("X-Hop", "a");
            res.set_redirect(http_.url("/b"), 301);
        });
        http_.server().Get("/b", [](const httplib::Request&, httplib::Response& res) {
            res.set_header("X-Hop", "b");
            // A relative target, unlike the absolute one of /a. It has to be resolved against the
            // URL of /b, and the test of the followed chain expects the absolute URL of /c as the
            // effective one.
            res.set_redirect("/c", 302);
        });
        http_.server().Get("/c", [](const httplib::Request&, httplib::Response& res) {
            res.set_header("X-Final", "c");
            res.set_content("end", "application/octet-stream");
        });
        ASSERT_TRUE(http_.start());
    }
    test_support::HttpServer http_;
};

TEST_F(Redirects, FollowedChainKeepsTheFinalResponseAndItsUrl) {
    const test::Outcome outcome = send(request("GET", http_.url("/a")));
    ASSERT_TRUE(outcome) << outcome.error().display();
    EXPECT_EQ(outcome->status, 200);
    EXPECT_EQ(outcome->reason, "OK");
    EXPECT_EQ(find_header(*outcome, "X-Final"), "c");
    // Neither hop may leave anything behind: a list gathered over the whole chain would still hold
    // X-Hop and Location here.
    EXPECT_EQ(find_header(*outcome, "X-Hop"), std::nullopt);
    EXPECT_EQ(find_header(*outcome, "Location"), std::nullopt);
    EXPECT_EQ(test::body_bytes(outcome->body), "end");
    EXPECT_EQ(outcome->effective_url, http_.url("/c"));
}

TEST_F(Redirects, NotFollowedGivesTheRedirectItself) {
    http::TransportRequest get = request("GET", http_.url("/a"));
    // With following switched off, a redirect is an ordinary successful outcome and not an error.
    // The caller gets the 301 with its own headers, and the effective URL stays the one that was
    // asked for.
    get.options.follow_redirects = false;
    const test::Outcome outcome = send(std::move(get));
    ASSERT_TRUE(outcome) << outcome.error().display();
    EXPECT_EQ(outcome->status, 301);
    EXPECT_EQ(find_header(*outcome, "Location"), http_.url("/b"));
    EXPECT_EQ(find_header(*outcome, "X-Hop"), "a");
    EXPECT_EQ(outcome->effective_url, http_.url("/a"));
}

TEST_F(Redirects, MoreThanTheLimitFails) {
    http::TransportRequest get = request("GET", http_.url("/a"));
    // The chain needs two redirects, so a limit of 1 lets /a lead to /b and fails on the step from
    // /b to /c. A limit of 2 would be enough.
    get.options.max_redirects = 1;
    const test::Outcome outcome = send(std::move(get));
    ASSERT_FALSE(outcome);
    // Too many redirects has no kind of its own and comes back as Other. The assertion has to hold
    // before the text is looked at, and prints the error if the kind is another one.
    ASSERT_TRUE(std::holds_alternative<te::Other>(outcome.error().kind)) << outcome.error().display();
    EXPECT_TRUE(outcome.error().display().starts_with(curl_easy_strerror(CURLE_TOO_MANY_REDIRECTS)));
}

// The method as the server sees it, with the body it got. Methods are compared exactly, so
// "get" is a custom method; a POST without a body is still a POST.
TEST_F(Transfer, MethodAndBodyOnTheWire) {
    struct Case {
        std::string_view method;
        http::TransportBody body;
        std::string_view seen;  // "{method} {body}"
    };
    // The last case gives explicit lengths because a string built from a plain literal ends at the
    // first NUL. "nul\0byte" is 3 + 1 + 4 = 8 bytes, and with "PATCH " in front of it 6 + 8 = 14.
    // Cases without a body expect a trailing space, since the server puts one after the method
    // whatever follows.
    const Case cases[] = {
        {"GET", tb::None{}, "GET "},
        {"get", tb::None{}, "get "},
        {"POST", tb::None{}, "POST "},
        {"POST", tb::Bytes{"a=1"}, "POST a=1"},
        {"PUT", tb::Bytes{"put me"}, "PUT put me"},
        {"GET", tb::Bytes{"q"}, "GET q"},
        {"DELETE", tb::None{}, "DELETE "},
        {"PATCH", tb::Bytes{std::string("nul\0byte", 8)}, std::string_view("PATCH nul\0byte", 14)},
    };
    // One server answers all the cases. It sends back what it read as the response body, so the
    // check on the client's side is really a check of the request. The length comes from
    // answer.size(), which also counts bytes after a NUL.
    test_support::RawServer raw([](test_support::RawConnection& connection) {
        const auto seen = connection.read_request();
        if (!seen) return;
        const std::string answer = seen->method + " " + seen->body;
        connection.send(fmt::format("HTTP/1.1 200 OK\r\nContent-Length: {}\r\nConnection: close\r\n\r\n{}",
                                    answer.size(), answer));
    });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seen);
        // The table is const, so the method and the body are copied into each request.
        const test::Outcome outcome = send(request(std::string(c.method), raw.url("/echo"), c.body));
        ASSERT_TRUE(outcome) << outcome.error().display();
        EXPECT_EQ(test::body_bytes(outcome->body), c.seen);
    }
}

// The header list goes out as given; an empty value is still sent, and libcurl adds no
// Expect of its own, even for a body large enough that it otherwise would.
TEST_F(Transfer, HeadersAsGivenWithoutExpect) {
    // The handler fills in seen while the test body waits in send(), and both use it, so each
    // access takes the lock.
    std::mutex lock;
    std::optional<test_support::RawRequest> seen;
    test_support::RawServer raw([&](test_support::RawConnection& connection) {
        auto got = connection.read_request();
        if (!got) return;
        {
            // The block ends before the answer is sent, so the lock is not held during network
            // output. Storing first and answering second also matters: once send() has returned a
            // response, the request is sure to be in seen.
            const std::lock_guard guard(lock);
            seen = std::move(got);
        }
        connection.send("HTTP/1.1 204 No Content\r\nConnection: close\r\n\r\n");
    });
    // 3 << 20 is 3,145,728 bytes, large enough for libcurl to ask with "Expect: 100-continue"
    // before sending a POST body if left to itself. This server never sends an interim answer.
    http::TransportRequest post = request("POST", raw.url("/"), tb::Bytes{test::pattern(3 << 20)});
    post.headers = {{"X-Empty", ""}, {"X-Two", "a: b"}, {"Content-Type", "text/plain"}};
    const test::Outcome outcome = send(std::move(post));
    ASSERT_TRUE(outcome) << outcome.error().display();
    EXPECT_EQ(outcome->status, 204);

    const std::lock_guard guard(lock);
    ASSERT_TRUE(seen);
    // An empty string here means the header arrived with no value. Had it been left out, the
    // result would be nullopt, as for Expect below.
    EXPECT_EQ(seen->header("X-Empty"), "");
    EXPECT_EQ(seen->header("X-Two"), "a: b");
    EXPECT_EQ(seen->header("Content-Type"), "text/plain");
    EXPECT_EQ(seen->header("Expect"), std::nullopt);
    // same_bytes() reports the sizes and the first difference, where a plain comparison would
    // print megabytes on failure.
    EXPECT_TRUE(test::same_bytes(seen->body, test::pattern(3 << 20)));
}

TEST_F(Transfer, SilentServerTimesOut) {
    test_support::RawServer raw([](test_support::RawConnection& connection) {
        // The request is read but never answered and the connection stays open, so only the
        // client's limit of 300 ms can end this transfer.
        if (connection.read_request()) connection.wait_for_close();
    });
    http::TransportRequest get = request("GET", raw.url("/"));
    get.options.timeout = Duration::from_millis(300);
    const test::Outcome outcome = send(std::move(get));
    ASSERT_FALSE(outcome);
    EXPECT_EQ(outcome.error(), http::TransportError{te::Timeout{}});
    EXPECT_EQ(outcome.error().display(), "timed out");
}

TEST_F(Transfer, RefusedConnectionIsConnect) {
    const test_support::RefusingPort refusing;
    const test::Outcome outcome = send(request("GET", fmt::format("http://127.0.0.1:{}/", refusing.port())));
    ASSERT_FALSE(outcome);
    ASSERT_TRUE(std::holds_alternative<te::Connect>(outcome.error().kind)) << outcome.error().display();
    // Only the start of the text is compared. What follows the opening bracket is detail about the
    // failed attempt, which can differ between systems.
    EXPECT_TRUE(outcome.error().display().starts_with(
        fmt::format("could not connect: {} (", curl_easy_strerror(CURLE_COULDNT_CONNECT))))
        << outcome.error().display();
}

// Values libcurl cannot take end the transfer before anything is sent. A NUL byte would
// silently cut a text short at the C boundary.
TEST_F(Transfer, ValuesLibcurlCannotTakeSendNothing) {
    using namespace std::string_literals;
    // One server stands for all the cases, so its connection count at the end covers the whole
    // table.
    test_support::RawServer raw([](test_support::RawConnection& connection) { connection.wait_for_close(); });
    struct Case {
        std::string_view name;
        // Changes one thing in a request that is otherwise valid, so the error can only come from
        // that value.
        std::function<void(http::TransportRequest&)> change;
        std::string_view detail;  // empty: libcurl's own refusal, told by its description alone
    };
    // The s suffix keeps the bytes behind a NUL, where a plain literal would be cut before it
    // reached the transport. The timeout case is the one with no detail: 3,000,000 s is
    // 3,000,000,000 ms, above the 2,147,483,647 that a 32-bit signed count can hold, and libcurl
    // itself turns it down.
    const Case cases[] = {
        {"url", [&](auto& r) { r.url = raw.url("/a\0b"s); }, " (the URL holds a NUL byte)"},
        {"method", [](auto& r) { r.method = "GE\0T"s; }, " (the method holds a NUL byte)"},
        {"header",
         [](auto& r) {
             r.headers = {{"X-A", "1\0 2"s}};
         },
         " (a header line holds a NUL byte)"},
        // A variable's value must not smuggle a header of its own into the request.
        {"header line break",
         [](auto& r) {
             r.headers = {{"X-A", "1\r\nX-Injected: 1"}};
         },
         " (a header line holds a line break)"},
        {"proxy", [](auto& r) { r.options.proxy = http::proxy::Manual{"http://127.0.0.1\0:1"s}; },
         " (the proxy URL holds a NUL byte)"},
        {"ca file", [](auto& r) { r.options.ca_file = "/tmp/ca\0.pem"s; },
         " (the CA file path holds a NUL byte)"},
        {"ca file not utf-8", [](auto& r) { r.options.ca_file = "/tmp/\xff.pem"; },
         " (the CA file path is not UTF-8)"},
        {"timeout", [](auto& r) { r.options.timeout = Duration::from_secs(3'000'000); }, ""},
        {"connect timeout",
         [](auto& r) {
             // The top of the 64-bit range. Unlike the plain timeout case, this one is refused
             // with a detail text in the transport's own words.
             r.options.connect_timeout = Duration{UINT64_MAX, 0};
         },
         " (the time limit is too large)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        http::TransportRequest get = request("GET", raw.url("/"));
        get.options.timeout = Duration::from_secs(20);  // a regression fails instead of hanging
        // Runs after the 20 s limit is set, so the timeout case can replace that limit with its
        // own.
        c.change(get);
        const test::Outcome outcome = send(std::move(get));
        ASSERT_FALSE(outcome);
        // The detail follows libcurl's description directly, which is why each non-empty one in
        // the table begins with a space.
        EXPECT_EQ(outcome.error(),
                  http::TransportError{
                      te::Other{curl_easy_strerror(CURLE_BAD_FUNCTION_ARGUMENT) + std::string(c.detail)}});
    }
    // A single connection from any of the cases would fail this, even if that case reported the
    // right error.
    EXPECT_EQ(raw.connections(), 0U);
}

TEST(VersionText, NamesLibcurlItsTlsAndHttp2) {
    // The expected values are asked of the library the test runs with, so the test holds for
    // builds of libcurl with or without TLS and HTTP/2.
    const curl_version_info_data* info = curl_version_info(CURLVERSION_NOW);
    const std::string text = version_text();
    EXPECT_TRUE(text.starts_with(fmt::format("libcurl {} (", info->version))) << text;
    EXPECT_TRUE(text.ends_with(")")) << text;
    // ssl_version is null when libcurl was built without TLS, and the text must then say so.
    EXPECT_NE(text.find(info->ssl_version != nullptr ? info->ssl_version : "no TLS"), std::string::npos)
        << text;
    // Compares two truth values, so it fails both when HTTP/2 is named without support and when
    // support goes unnamed. The closing bracket in the search text makes HTTP/2 the last entry.
    EXPECT_EQ(text.find(", HTTP/2)") != std::string::npos, (info->features & CURL_VERSION_HTTP2) != 0)
        << text;
}

}  // namespace
}  // namespace tavelin::http_curl
