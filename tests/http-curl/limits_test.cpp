// What libcurl cannot take for its size is refused before anything is sent, with a message
// that names the part that is too long and the limit; libcurl itself would say only "bad
// argument" or "out of memory".

#include <functional>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "http-curl/limits.hpp"
#include "tests/http-curl/transport_fixture.hpp"
#include "tests/support/raw_server.hpp"

namespace tavelin::http_curl {
namespace {

using test::request;
namespace te = http::transport_error;

// The shared tail of four expected messages, for the URL, the method, one header and the total.
// They have one limit because the request line and headers are counted together: 1,024 * 1,024 =
// 1,048,576 bytes.
constexpr std::string_view head_limit =
    "longer than libcurl can send (at most 1 MiB, 1,048,576 bytes, for the request line and headers "
    "together)";

class TooLong : public test::TransportTest {};

TEST_F(TooLong, RefusedBeforeSendingWithWhatAndTheLimit) {
    // This server never answers, so a request that got past the check could not pass for a
    // success.
    test_support::RawServer raw([](test_support::RawConnection& connection) { connection.wait_for_close(); });
    struct Case {
        std::string_view name;
        // Alters an otherwise plain GET, so the part a row enlarges is the only reason for its
        // refusal.
        std::function<void(http::TransportRequest&)> change;
        std::string message;
    };
    // The first URL is also past libcurl's 8,000,000 byte option limit, yet the message must give
    // the smaller 1 MiB one. The second passes the option limit, but its path of 1,048,577 bytes
    // with the slash is too long by itself.
    const Case cases[] = {
        {"url past libcurl's option limit",
         [&](auto& r) { r.url = raw.url("/" + std::string(9'000'000, 'a')); },
         fmt::format("the URL is {}", head_limit)},
        {"url past the request buffer", [&](auto& r) { r.url = raw.url("/" + std::string(1'048'576, 'a')); },
         fmt::format("the URL is {}", head_limit)},
        {"method", [](auto& r) { r.method = std::string(8'000'001, 'M'); },
         fmt::format("the method is {}", head_limit)},
        {"one header",
         [](auto& r) {
             // The small header comes first, so the message has to name the header that is too
             // long and not just the first one.
             r.headers = {{"X-Small", "1"}, {"X-Big", std::string(2'000'000, 'h')}};
         },
         fmt::format("the header `X-Big` is {}", head_limit)},
        {"many headers",
         [](auto& r) {
             // No single header is too long here, but 600 values of 2,000 bytes make 1,200,000, so
             // the message blames the whole and names no header.
             for (int i = 0; i < 600; ++i)
                 r.headers.push_back({fmt::format("X-{}", i), std::string(2'000, 'h')});
         },
         fmt::format("the request line and headers are {}", head_limit)},
        {"proxy url",
         [](auto& r) {
             // The proxy URL has a limit of its own, apart from the 1 MiB total; the 19 bytes
             // before the filler put it over 8,000,000.
             r.options.proxy = http::proxy::Manual{"http://127.0.0.1:1/" + std::string(8'000'000, 'p')};
         },
         "the proxy URL is longer than libcurl accepts (8,000,000 bytes)"},
        {"ca file path", [](auto& r) { r.options.ca_file = "/" + std::string(8'000'000, 'c'); },
         "the CA file path is longer than libcurl accepts (8,000,000 bytes)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        http::TransportRequest get = request("GET", raw.url("/"));
        get.options.timeout = Duration::from_secs(20);  // a regression fails instead of hanging
        c.change(get);
        const test::Outcome outcome = send(std::move(get));
        // Stops the test on an unexpected success, since there would be no error to read on the
        // next line.
        ASSERT_FALSE(outcome);
        EXPECT_EQ(outcome.error(), http::TransportError{te::Other{c.message}});
    }
    // Checked after all rows: not even a connection may have been opened, so the refusal has to
    // come before connecting.
    EXPECT_EQ(raw.connections(), 0U);
}

// The count stays below what libcurl writes: a request that just fits is sent.
TEST_F(TooLong, WhatFitsIsSent) {
    // Sends back the length of the target it received, so the test can tell whether the path
    // arrived whole.
    test_support::RawServer raw([](test_support::RawConnection& connection) {
        if (const auto got = connection.read_request()) {
            connection.send(fmt::format("HTTP/1.1 200 OK\r\nX-Target: {}\r\nContent-Length: 0\r\n\r\n",
                                        got->target.size()));
        }
    });
    // Leaves 1,048,576 - 1,048,400 = 176 bytes for the method, the HTTP version and the headers.
    // The slash counts towards the path, hence one letter fewer below.
    const std::size_t path = 1'048'400;
    const test::Outcome outcome = send(request("GET", raw.url("/" + std::string(path - 1, 'a'))));
    ASSERT_TRUE(outcome) << outcome.error().display();
    EXPECT_EQ(outcome->status, 200);
    // Must hold before the first header is indexed; the two are X-Target and Content-Length.
    ASSERT_EQ(outcome->headers.size(), 2U);
    EXPECT_EQ(outcome->headers[0], (http::HeaderPair{"X-Target", std::to_string(path)}));
}

}  // namespace
}  // namespace tavelin::http_curl
