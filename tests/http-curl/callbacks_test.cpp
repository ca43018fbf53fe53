// The header callback's reading of header lines, line by line as libcurl passes them.

#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "http-curl/callbacks.hpp"

namespace tavelin::http_curl {
namespace {

// Feeds the lines in order to one new handler and returns the headers it holds at the end. Each
// call starts from an empty handler, so no state passes from one case to the next.
std::vector<http::HeaderPair> headers_after(const std::vector<std::string>& lines,
                                            std::string* status = nullptr) {
    TransferHandler handler(cancel::CancelToken{}, 100);
    for (const std::string& line : lines) handler.header(line);
    // Copied into the caller's string, since the handler is destroyed on return.
    if (status) *status = handler.status_line();
    return handler.take_headers();
}

TEST(HeaderCallback, SplitsAtTheFirstColonAndTrims) {
    struct Case {
        std::string line;
        // An empty vector means the line yields no header, which differs from a header with an
        // empty name or value.
        std::vector<http::HeaderPair> expected;
    };
    // The split comes at the first colon, so "X-Time: 12:30:00" keeps "12:30:00" whole. Each of
    // the two invalid UTF-8 bytes becomes its own U+FFFD.
    const Case cases[] = {
        {"Content-Type: text/html\r\n", {{"Content-Type", "text/html"}}},
        {"X-Time: 12:30:00\r\n", {{"X-Time", "12:30:00"}}},
        {"X-Empty:\r\n", {{"X-Empty", ""}}},
        {"  X-Padded \t:  v  \r\n", {{"X-Padded", "v"}}},
        {": no name\r\n", {{"", "no name"}}},
        {"X-Nbsp:\u00a0v\u3000\r\n", {{"X-Nbsp", "v"}}},  // Unicode white space, not just ASCII
        {"X-Bad: \xff\xfe\r\n", {{"X-Bad", "\ufffd\ufffd"}}},
        {"X-Ends: v\r\r\n\n", {{"X-Ends", "v"}}},
        {"no colon here\r\n", {}},
        {"\r\n", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(headers_after({"HTTP/1.1 200 OK\r\n", c.line}), c.expected);
    }
}

TEST(HeaderCallback, EachStatusLineStartsAFreshBlock) {
    std::string status;
    // Three blocks arrive, and the 301's Location is gone by the end. The blank line closing a
    // block clears nothing: x-final is still there after it.
    const auto headers =
        headers_after({"HTTP/1.1 301 Moved Permanently\r\n", "Location: /b\r\n", "\r\n",
                       "HTTP/1.1 100 Continue\r\n", "\r\n", "HTTP/2 200 \r\n", "x-final: 1\r\n", "\r\n"},
                      &status);
    // Only the line ending is cut from a status line; the space before it stays.
    EXPECT_EQ(status, "HTTP/2 200 ");
    EXPECT_EQ(headers, (std::vector<http::HeaderPair>{{"x-final", "1"}}));
    // "HTTP/" alone counts as a status line; the prefix is case-sensitive.
    EXPECT_EQ(headers_after({"HTTP/\r\n"}, &status), std::vector<http::HeaderPair>{});
    EXPECT_EQ(status, "HTTP/");
    EXPECT_EQ(headers_after({"http/1.1 200 OK\r\n"}, &status), std::vector<http::HeaderPair>{});
    // The helper overwrites status on every call, so "HTTP/" from the call before cannot linger
    // here.
    EXPECT_EQ(status, "");
}

// A redirect is a 3xx with a Location that is not empty; its first such header counts, as with
// libcurl, and its body is not kept when redirects are followed.
TEST(HeaderCallback, LocationOfARedirectOnly) {
    struct Case {
        std::vector<std::string> lines;
        std::optional<std::string> location;
    };
    // The code must be a number: "3xx" begins with 3 yet gives no location. In the row with two
    // blocks, the 200 status line drops the 302's "/a".
    const Case cases[] = {
        {{"HTTP/1.1 302 Found\r\n", "location:  /next \r\n", "Location: /second\r\n"}, "/next"},
        {{"HTTP/2 308\r\n", "Location:\r\n", "Location: /after-empty\r\n"}, "/after-empty"},
        {{"HTTP/1.1 304 Not Modified\r\n", "Location: /x\r\n"}, "/x"},
        {{"HTTP/1.1 201 Created\r\n", "Location: /made\r\n"}, std::nullopt},
        {{"HTTP/1.1 400 Bad Request\r\n", "Location: /x\r\n"}, std::nullopt},
        {{"HTTP/1.1 302 Found\r\n", "Location: /a\r\n", "\r\n", "HTTP/1.1 200 OK\r\n"}, std::nullopt},
        {{"HTTP/1.1 3xx Odd\r\n", "Location: /x\r\n"}, std::nullopt},
    };
    for (const Case& c : cases) {
        // The trace shows the status line alone, so the two "302 Found" rows look alike in a
        // failure.
        SCOPED_TRACE(c.lines[0]);
        TransferHandler handler(cancel::CancelToken{}, 100);
        for (const std::string& line : c.lines) handler.header(line);
        EXPECT_EQ(handler.location(), c.location);
    }

    TransferHandler handler(cancel::CancelToken{}, 100);
    handler.set_follow_redirects(true);
    handler.header("HTTP/1.1 302 Found\r\n");
    handler.header("Location: /next\r\n");
    // The write reports success although the bytes are dropped, and the count stays at 0.
    EXPECT_TRUE(handler.write("the redirect's own page"));
    EXPECT_EQ(handler.received(), 0U);
    // The location is forgotten here already, before the next status line comes in.
    handler.next_response();
    EXPECT_EQ(handler.location(), std::nullopt);
    handler.header("HTTP/1.1 200 OK\r\n");
    EXPECT_TRUE(handler.write("final"));
    // Five is the length of "final" alone.
    EXPECT_EQ(handler.received(), 5U);
}

}  // namespace
}  // namespace tavelin::http_curl
