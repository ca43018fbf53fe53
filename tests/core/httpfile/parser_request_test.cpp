// How the parser assembles a request from its classified lines.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/httpfile/parser.hpp"
#include "tests/core/httpfile/test_support.hpp"

namespace tavelin::httpfile {
namespace {

using namespace test;
using MK = Method::Kind;
using OptText = std::optional<std::string>;

// A request line is read from both ends: the version is taken off the back, the method off the
// front, and what is left is the URL.
TEST(ParserRequest, RequestLineWords) {
    struct Case {
        std::string_view line;
        Method method;
        std::string url;
        // Empty when the line names no version, which the parser keeps apart from any version
        // text.
        OptText version;
    };
    // The last word is a version if it starts with HTTP/ in capitals and another word comes before
    // it, so a lone HTTP/1.1 is the URL. A first word in capitals is the method only if something
    // remains after it: GET HTTP/1.1 loses its version first, and GET is then the URL with the
    // default method. A lower-case get stays in the URL. The remaining words are joined by single
    // blanks, so a run of blanks before x shrinks to one. The no-break and ideographic spaces
    // split words as well.
    const std::vector<Case> cases = {
        {"http://a", MK::Get, "http://a", {}},
        {"POST http://a", MK::Post, "http://a", {}},
        {"get http://a", MK::Get, "get http://a", {}},
        {"Get http://a", MK::Get, "Get http://a", {}},
        {"DELETE", MK::Get, "DELETE", {}},
        {"http://a HTTP/1.1", MK::Get, "http://a", "HTTP/1.1"},
        {"POST http://a/b c HTTP/2", MK::Post, "http://a/b c", "HTTP/2"},
        {"GET HTTP/1.1", MK::Get, "GET", "HTTP/1.1"},
        {"HTTP/1.1", MK::Get, "HTTP/1.1", {}},
        {"GET http://a HTTP/", MK::Get, "http://a", "HTTP/"},
        {"GET http://a HTTP", MK::Get, "http://a HTTP", {}},
        {"GET http://a http/1.1", MK::Get, "http://a http/1.1", {}},
        {"GET http://a HTTP/1.1 x", MK::Get, "http://a HTTP/1.1 x", {}},
        {"PROPFIND http://a", Method::custom("PROPFIND"), "http://a", {}},
        {"M-SEARCH * HTTP/1.1", Method::custom("M-SEARCH"), "*", "HTTP/1.1"},
        {"  GET \t http://a   x  ", MK::Get, "http://a x", {}},
        {"PUT\u3000http://a\u00A0HTTP/2", MK::Put, "http://a", "HTTP/2"},
        {"OPTIONS * HTTP/1.1\r", MK::Options, "*", "HTTP/1.1"},
        {"> {% x %}", MK::Get, "> {% x %}", {}},
        {"<> r.json", MK::Get, "<> r.json", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(std::string(c.line)));
        // For the row that ends in a carriage return, the added line feed completes a CRLF, which
        // must not end up in the version.
        Request r = only_request(std::string(c.line) + "\n");
        EXPECT_EQ(r.method, c.method);
        EXPECT_EQ(r.url, c.url);
        EXPECT_EQ(r.http_version, c.version);
    }
}

TEST(ParserRequest, UrlContinuationsAppendTrimmed) {
    struct Case {
        std::string_view text;
        std::string url;
    };
    // The version is cut off before the pieces are added, so HTTP/1.1 does not land in the middle
    // of the URL. In the last row the header X: 1 has ended the run, and the later ?q is left out.
    const std::vector<Case> cases = {
        {"GET http://a/b\n  ?x=1\n  &y=2\n", "http://a/b?x=1&y=2"},
        {"GET http://a\n  /b \n    /c\n", "http://a/b/c"},
        {"GET http://a\n?x=1\t\n", "http://a?x=1"},
        {"GET http://a HTTP/1.1\n  ?x=1\n", "http://a?x=1"},
        {"GET http://a b\n  ?x\n", "http://a b?x"},
        {"GET http://a\r\n  ?x=1\r\n  &y\r\n", "http://a?x=1&y"},
        {"GET http://a\nX: 1\n  ?q\n", "http://a"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(std::string(c.text)));
        EXPECT_EQ(only_request(c.text).url, c.url);
    }
}

// The whole leading run of hashes is removed and the rest is trimmed, while blanks inside the
// title stay. In ### ## the run stops at the blank, so the second pair of hashes is the title.
TEST(ParserRequest, Titles) {
    struct Case {
        std::string_view first_line;
        // A separator with nothing but hashes and blanks gives no title, not an empty one.
        OptText title;
    };
    const std::vector<Case> cases = {
        {"### T", "T"},
        {"#### T", "T"},
        {"###   Get  user  ", "Get  user"},
        {"###T", "T"},
        {"### ##", "##"},
        {"###\tT\r", "T"},
        {"###", {}},
        {"###   ", {}},
        {"######", {}},
        {"###\u3000T\u3000", "T"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(std::string(c.first_line)));
        EXPECT_EQ(only_request(std::string(c.first_line) + "\nGET http://a\n").title, c.title);
    }
}

TEST(ParserRequest, NumberingAndTitlesAcrossBlocks) {
    // The text has four blocks, but the third holds only a separator and a comment. It yields no
    // request, so Third is found at index 2.
    std::vector<Request> requests = requests_of(parse_checked(
        "POST http://a\n\nx\n### Second\nGET http://b\n###\n# nothing\n### Third\nGET http://c"));
    ASSERT_EQ(requests.size(), 3u);
    // The first block starts without a separator, so there is nothing to take a title from.
    EXPECT_EQ(requests[0].title, std::nullopt);
    EXPECT_EQ(requests[0].body, text_body("x"));  // a separator ends the body
    EXPECT_EQ(requests[1].title, "Second");
    EXPECT_EQ(requests[2].title, "Third");
    EXPECT_EQ(requests[2].url, "http://c");
}

// Directives the parser cannot use are not lost: they go to other, in text order, with their value
// as written or empty.
TEST(ParserRequest, Directives) {
    struct Case {
        std::string_view preamble;  // lines before "GET a"
        OptText name;
        Directives directives;
    };
    // Wraps the duration in an optional, so that it fits the timeout fields directly and a row
    // without one compares as unset.
    auto secs = [](std::uint64_t s) { return std::optional<Duration>(Duration::from_secs(s)); };
    // The last usable value wins, and a bad one goes to other without clearing the earlier one:
    // after 5 and then bad, the timeout is still 5 seconds. The huge minute count times 60 is
    // 18446744073709551660, just over the 64-bit limit of 18446744073709551615, so it is refused
    // and not wrapped around. 1500ms becomes 1 second and 500,000,000 nanoseconds. Hours are no
    // known unit, names are matched by case, and a flag such as @no-cookie-jar ignores any value
    // after it.
    const std::vector<Case> cases = {
        {"# @name foo\n", "foo", {}},
        {"// @name my request\n", "my request", {}},
        {"# @name\n", {}, {.other = {{"name", ""}}}},
        {"# @name a\n# @name b\n", "b", {}},
        {"# @name a\n# @name\n", "a", {.other = {{"name", ""}}}},
        {"# @no-log\n// @no-redirect\n# @no-cookie-jar yes\n",
         {},
         {.no_redirect = true, .no_cookie_jar = true, .no_log = true}},
        {"# @timeout 5 s\n", {}, {.timeout = secs(5)}},
        {"# @timeout = 30\n", {}, {.timeout = secs(30)}},
        {"# @timeout soon\n", {}, {.other = {{"timeout", "soon"}}}},
        {"# @timeout\n", {}, {.other = {{"timeout", ""}}}},
        {"# @timeout 5\n# @timeout 10\n", {}, {.timeout = secs(10)}},
        {"# @timeout 5\n# @timeout bad\n", {}, {.timeout = secs(5), .other = {{"timeout", "bad"}}}},
        {"# @timeout 307445734561825861m\n", {}, {.other = {{"timeout", "307445734561825861m"}}}},
        {"# @connection-timeout 1500ms\n", {}, {.connection_timeout = Duration{1, 500'000'000}}},
        {"# @connection-timeout 1h\n# @timeout 2m\n",
         {},
         {.timeout = secs(120), .other = {{"connection-timeout", "1h"}}}},
        {"# @Name X\n# @NO-LOG\n", {}, {.other = {{"Name", "X"}, {"NO-LOG", ""}}}},
        {"# @insecure\n# @no-auth\n# @auth-header X-Key\n",
         {},
         {.other = {{"insecure", ""}, {"no-auth", ""}, {"auth-header", "X-Key"}}}},
        {"# @name n\r\n# @timeout 3\r\n", "n", {.timeout = secs(3)}},
        {"# @name n\n# comment\n@v = 1\n\n# @no-log\n", "n", {.no_log = true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(std::string(c.preamble)));
        // The preamble must come first, since directives count only ahead of the request line.
        Request r = only_request(std::string(c.preamble) + "GET a\n");
        EXPECT_EQ(r.name, c.name);
        EXPECT_EQ(r.directives, c.directives);
    }
}

TEST(ParserRequest, DirectivesAfterTheRequestLineHaveNoEffect) {
    Request r = only_request("GET a\n# @name late\n# @no-log\n");
    EXPECT_EQ(r.name, std::nullopt);
    // Comparing with a default value also shows that the late lines are not collected in other.
    EXPECT_EQ(r.directives, Directives{});
}

TEST(ParserRequest, HeadersInOrderEnabledAndDisabled) {
    Request r = only_request(
        "GET a\r\nAccept: */*\r\n# X-Off: 1\r\n// Y : 2 \r\n# a comment\r\nZ:\r\nHost: h:8080\r\n");
    // A header splits at its first colon, so h:8080 stays whole and the scheme line below gives
    // the name https. Blanks around name and value are trimmed, an empty value is kept, and the
    // plain comment leaves no entry.
    EXPECT_EQ(r.headers, (std::vector<Header>{on("Accept", "*/*"), off("X-Off", "1"), off("Y", "2"),
                                              on("Z", ""), on("Host", "h:8080")}));
    // A line with a scheme right after the request line is no continuation: it is a header.
    EXPECT_EQ(only_request("GET a\nhttps://b.example\n").headers,
              (std::vector<Header>{on("https", "//b.example")}));
}

// One blank line ends the headers, and further ones before the content belong to the body: two of
// them before {} give a text that starts with a line end. The last line end and trailing blank
// lines are dropped, but indents and blanks within a line stay.
TEST(ParserRequest, Bodies) {
    struct Case {
        std::string_view text;
        Body body;
    };
    // A body is a file reference only if it is a single line in that form; a second line makes it
    // all text. The plain < needs a space after it, and a tab does not count, whereas <@ may be
    // followed by the path directly. A mark without a path is text.
    const std::vector<Case> cases = {
        {"POST a\nX: 1\n", body::None{}},
        {"POST a\n\n", body::None{}},
        {"POST a\n\n\n \n", body::None{}},
        {"POST a\n\nhello", text_body("hello")},
        {"POST a\n\nl1\nl2\n", text_body("l1\nl2")},
        {"POST a\r\n\r\nl1\r\nl2\r\n", text_body("l1\r\nl2")},
        {"POST a\n\n\n{}\n", text_body("\n{}")},
        {"POST a\n\nx\n\n\n", text_body("x")},
        {"POST a\n\nx\n  \ny\n\n> {% s %}\n", text_body("x\n  \ny")},
        {"POST a\n\n  x  \n", text_body("  x  ")},
        {"POST a\n\n# c\n// d\n", text_body("# c\n// d")},
        {"POST a\n\n<@ ./a.json\n", file_body("./a.json", true)},
        {"POST a\n\n<@./a.json\n", file_body("./a.json", true)},
        {"POST a\n\n< ./a.json\n", file_body("./a.json", false)},
        {"POST a\n\n  <   ./a b.json  \n", file_body("./a b.json", false)},
        {"POST a\r\n\r\n< ./a.json\r\n\r\n", file_body("./a.json", false)},
        {"POST a\n\n<./a.json\n", text_body("<./a.json")},
        {"POST a\n\n<\t./a.json\n", text_body("<\t./a.json")},
        {"POST a\n\n<@\n", text_body("<@")},
        {"POST a\n\n< ./a.json\nmore\n", text_body("< ./a.json\nmore")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(std::string(c.text)));
        EXPECT_EQ(only_request(c.text).body, c.body);
    }
}

TEST(ParserRequest, FileReference) {
    struct Case {
        std::string_view text;
        std::optional<parser::FileRef> ref;
    };
    // The text is trimmed before the mark is looked for, and the path after it, so inner blanks
    // survive as in a b. In < @x the space settles the plain form, and the @ belongs to the path.
    // An empty path gives no reference.
    const std::vector<Case> cases = {
        {"<@ path", parser::FileRef{"path", true}},
        {"<@path", parser::FileRef{"path", true}},
        {"<@\tpath", parser::FileRef{"path", true}},
        {"< path", parser::FileRef{"path", false}},
        {"<  a b  ", parser::FileRef{"a b", false}},
        {" \t< ./x.json\r\n", parser::FileRef{"./x.json", false}},
        {"< @x", parser::FileRef{"@x", false}},
        {"<path", std::nullopt},
        {"<\tpath", std::nullopt},
        {"<", std::nullopt},
        {"< ", std::nullopt},
        {"<@", std::nullopt},
        {"<@   ", std::nullopt},
        {"x < a", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(std::string(c.text)));
        EXPECT_EQ(parser::parse_file_ref(c.text), c.ref);
    }
}

// Each line ends in CRLF, and the carriage return goes away with the line end for the title, name,
// version, URL piece and header. The one between l1 and l2 stays, because it is part of the body
// text.
TEST(ParserRequest, CarriageReturnsNeverLeakIntoValues) {
    Request r = only_request(
        "### Title\r\n# @name n\r\nPOST http://a HTTP/1.1\r\n  ?q=1\r\nX-A: 1\r\n\r\nl1\r\nl2\r\n\r\n");
    expect_request(r, Request{
                          .name = "n",
                          .title = "Title",
                          .method = MK::Post,
                          .url = "http://a?q=1",
                          .http_version = "HTTP/1.1",
                          .headers = {on("X-A", "1")},
                          .body = text_body("l1\r\nl2"),
                      });
}

TEST(ParserRequest, SameContentAtDifferentPlaces) {
    // The blocks cover bytes 0 to 30 and 30 to 61. The extra blank line at the end lengthens the
    // second block but not its body, so the two differ in source alone.
    std::vector<Request> r = requests_of(
        parse_checked("###\nGET http://a\nX: 1\nY: 2\n\nb\n###\nGET http://a\nX: 1\nY: 2\n\nb\n\n"));
    ASSERT_EQ(r.size(), 2u);
    EXPECT_NE(r[0].source, r[1].source);
    EXPECT_TRUE(r[0].same_content(r[1]));

    struct Case {
        const char* what;
        std::string_view text;
    };
    // Header order, the enabled state and the letter case of names all count as content.
    const Case changed[] = {
        {"swapped", "###\nGET http://a\nY: 2\nX: 1\n\nb\n"},
        {"disabled", "###\nGET http://a\n# X: 1\nY: 2\n\nb\n"},
        {"case", "###\nGET http://a\nx: 1\nY: 2\n\nb\n"},
    };
    for (const Case& c : changed) {
        SCOPED_TRACE(c.what);
        // The swapped row is also 30 bytes long and starts at 0, like the first request, so the
        // difference found there can only come from the headers.
        EXPECT_FALSE(r[0].same_content(only_request(c.text)));
    }
}

}  // namespace
}  // namespace tavelin::httpfile
