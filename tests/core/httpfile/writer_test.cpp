// The text the writer gives for a request, and that the parser reads it back.

#include "core/httpfile/writer.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/httpfile/lexer.hpp"
#include "core/httpfile/parser.hpp"
#include "tests/core/httpfile/test_support.hpp"

namespace tavelin::httpfile {
namespace {

using namespace test;
using MK = Method::Kind;

// LF and CRLF, the endings that the round-trip and line-break tests run through.
constexpr std::string_view kEndings[] = {"\n", "\r\n"};

// A readable name for the trace, where the raw characters would only break the line. Whatever is
// not "\n" is called CRLF, which holds for the entries of kEndings.
std::string le_name(std::string_view le) {
    return le == "\n" ? "LF" : "CRLF";
}

Duration dur(std::uint64_t secs, std::uint32_t nanos) {
    return Duration{secs, nanos};
}

// The unit is chosen after the part below a millisecond is dropped: with no milliseconds left the
// text is plain seconds, otherwise it is the total in milliseconds. So 7 s and 999,999 ns gives
// "7", while 5 s and 10,000,000 ns gives "5010 ms".
TEST(WriteDuration, Forms) {
    // The largest count of seconds fits in 64 bits, but a thousand times that does not. The last
    // cases catch a writer that multiplies first: kMax / 1000 + 1 is 18446744073709552, and with
    // 999 ms the text is "18446744073709552999 ms", above the 64-bit maximum.
    constexpr std::uint64_t kMax = std::numeric_limits<std::uint64_t>::max();
    struct Case {
        Duration duration;
        std::string_view text;
    };
    const Case cases[] = {
        {dur(30, 0), "30"},
        {dur(120, 0), "120"},
        {dur(0, 0), "0"},
        {dur(1, 0), "1"},
        {dur(0, 500'000), "0"},  // below a millisecond: dropped
        {dur(7, 999'999), "7"},
        {dur(1, 1'000'000), "1001 ms"},
        {dur(1, 500'000'000), "1500 ms"},
        {dur(0, 250'000'000), "250 ms"},
        {dur(0, 5'000'000), "5 ms"},
        {dur(5, 10'000'000), "5010 ms"},   // the millisecond digits keep their zeros
        {dur(2, 999'999'999), "2999 ms"},  // sub-millisecond rest dropped
        {dur(1, 1'500'000), "1001 ms"},
        {dur(kMax, 0), "18446744073709551615"},
        {dur(kMax, 5'000'000), "18446744073709551615005 ms"},  // beyond 64 bits in milliseconds
        {dur(kMax / 1000 + 1, 999'000'000), "18446744073709552999 ms"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.duration));
        EXPECT_EQ(writer::write_duration(c.duration), c.text);
    }
}

TEST(WriteDuration, ReadsBackToTheSameMilliseconds) {
    const Duration cases[] = {dur(0, 0),           dur(30, 0),         dur(1, 1'000'000),
                              dur(0, 250'000'000), dur(5, 10'000'000), dur(86'400, 999'000'000),
                              dur(3, 4'500'000)};
    for (const Duration& d : cases) {
        SCOPED_TRACE(::testing::PrintToString(d));
        // Integer division cuts to whole milliseconds, as the writer does: 4,500,000 ns becomes
        // 4,000,000 ns, so 3 s and 4.5 ms is expected back as 3 s and 4 ms.
        const Duration whole_ms{d.secs, d.nanos / 1'000'000U * 1'000'000U};
        // Closes the loop with the lexer's own duration reader, which has to understand both the
        // plain form and the "ms" form.
        EXPECT_EQ(lexer::duration(writer::write_duration(d)), whole_ms);
    }
}

// Requests are built step by step: g++ 12 warns about designated initializers
// that leave fields out.
struct Req {
    Request r;
    // Only the URL is required; the method defaults to GET. Everything else keeps the default of
    // Request until a setter is called.
    explicit Req(std::string url, Method method = MK::Get) {
        r.url = std::move(url);
        r.method = std::move(method);
    }
    // Each setter returns the same object so that calls can be chained. In the tables that object
    // is a temporary, which lives until the end of the full expression, and by then the conversion
    // below has copied the request out.
    Req& title(std::string t) { return set(r.title, std::move(t)); }
    Req& name(std::string n) { return set(r.name, std::move(n)); }
    Req& version(std::string v) { return set(r.http_version, std::move(v)); }
    Req& headers(std::vector<Header> h) { return set(r.headers, std::move(h)); }
    Req& body(Body b) { return set(r.body, std::move(b)); }
    Req& timeout(Duration d) { return set(r.directives.timeout, d); }
    Req& connection_timeout(Duration d) { return set(r.directives.connection_timeout, d); }
    // Sets the three flags together; a test that needs just one sets it on the Request directly.
    Req& flags() {
        r.directives.no_redirect = r.directives.no_cookie_jar = r.directives.no_log = true;
        return *this;
    }
    Req& other(std::vector<NameValue> o) { return set(r.directives.other, std::move(o)); }
    // Implicit, so a chain can stand where a Request is expected, in a vector or an argument. It
    // returns a copy and leaves the builder as it was.
    operator Request() const { return r; }  // NOLINT: tables hold Requests

  private:
    // The field and the value have separate types, so that a plain string can be assigned to an
    // optional string and a duration to an optional duration.
    template <typename T, typename V>
    Req& set(T& field, V&& value) {
        field = std::forward<V>(value);
        return *this;
    }
};

// Uses each kind of section at once: title, name, timeout, a valueless directive, a version, an
// enabled and a disabled header, and a text body. Its expected text therefore shows the order of
// the sections.
Request login() {
    return Req("https://x/login", MK::Post)
        .title("Login")
        .name("login")
        .version("HTTP/1.1")
        .headers({on("Accept", "application/json"), off("X-Debug", "1")})
        .body(text_body("{\"a\": 1}"))
        .timeout(Duration::from_millis(1500))
        .other({{"no-auth", ""}});
}

// The boundary is given twice, in the header and in the body, and the two must agree for the text
// to be read as this form. The parts cover a file with a filename and its own header, a text of
// two lines, and an empty text with a disabled header.
Request upload() {
    return Req("{{host}}/upload", MK::Post)
        .headers({on("Content-Type", "multipart/form-data; boundary=XB")})
        .body(multipart("XB", {file_part("file", "a.txt", "./a.txt", {on("Content-Type", "text/plain")}),
                               text_part("note", "line1\nline2"),
                               Part{"empty", std::nullopt, {off("X", "1")}, part_body::Text{""}}}));
}

// Compares exact bytes, so it also pins what a round trip cannot see, such as the blank after an
// empty URL or the order of directives.
TEST(WriteRequest, ExactText) {
    struct Case {
        const char* what;
        Request request;
        std::string_view le;
        std::string_view text;
    };
    // The chosen line ending is used for the lines the writer makes itself; line breaks inside a
    // body are kept. With CRLF the body "a\nb\r\nc" stays as it is and only gets "\r\n" at its
    // end. An empty text body gives "POST u\n\n\n": the ends of the request line, of the
    // separating line and of the body.
    const std::vector<Case> cases = {
        {"request line alone", Req("http://a"), "\n", "GET http://a\n"},
        {"request line alone, CRLF", Req("http://a"), "\r\n", "GET http://a\r\n"},
        {"empty url keeps the blank", Req("", MK::Delete), "\n", "DELETE \n"},
        {"custom method and version", Req("*", Method::custom("M-SEARCH")).version("HTTP/1.1"), "\n",
         "M-SEARCH * HTTP/1.1\n"},
        {"empty title", Req("u").title(""), "\n", "### \nGET u\n"},
        {"empty name", Req("u").name(""), "\n", "# @name \nGET u\n"},
        {"title with leading and inner blanks as is", Req("u").title("  a  b "), "\n",
         "###   a  b \nGET u\n"},
        {"headers: enabled, disabled, empty value, unescaped text",
         Req("u").headers(
             {on("A", "1"), off("B", "2"), on("Empty", ""), off("E2", ""), on("X-Q", "\"q\": {{v}} a:b")}),
         "\n", "GET u\nA: 1\n# B: 2\nEmpty: \n# E2: \nX-Q: \"q\": {{v}} a:b\n"},
        {"empty text body ends in two line ends", Req("u", MK::Post).body(text_body("")), "\n",
         "POST u\n\n\n"},
        {"CRLF keeps inner LF and CRLF of the body",
         Req("u", MK::Post).headers({on("A", "1")}).body(text_body("a\nb\r\nc")), "\r\n",
         "POST u\r\nA: 1\r\n\r\na\nb\r\nc\r\n"},
        {"body lines are not trimmed", Req("u", MK::Post).body(text_body("  x  \n\n")), "\n",
         "POST u\n\n  x  \n\n\n"},
        {"file reference with substitution", Req("u", MK::Post).body(file_body("./a.json", true)), "\n",
         "POST u\n\n<@ ./a.json\n"},
        {"file reference sent as is", Req("u", MK::Post).body(file_body("C:\\b c.bin", false)), "\r\n",
         "POST u\r\n\r\n< C:\\b c.bin\r\n"},
        {"worked form", login(), "\n",
         "### Login\n# @name login\n# @timeout 1500 ms\n# @no-auth\nPOST https://x/login HTTP/1.1\n"
         "Accept: application/json\n# X-Debug: 1\n\n{\"a\": 1}\n"},
        {"multipart form", upload(), "\r\n",
         "POST {{host}}/upload\r\n"
         "Content-Type: multipart/form-data; boundary=XB\r\n"
         "\r\n"
         "--XB\r\n"
         "Content-Disposition: form-data; name=\"file\"; filename=\"a.txt\"\r\n"
         "Content-Type: text/plain\r\n"
         "\r\n"
         "< ./a.txt\r\n"
         "--XB\r\n"
         "Content-Disposition: form-data; name=\"note\"\r\n"
         "\r\n"
         "line1\nline2\r\n"
         "--XB\r\n"
         "Content-Disposition: form-data; name=\"empty\"\r\n"
         "# X: 1\r\n"
         "\r\n"
         "\r\n"
         "--XB--\r\n"},
        {"multipart names written unescaped",
         Req("u", MK::Post).body(multipart("b", {file_part("a\"b", "c;d=\"e\".txt", "p")})), "\n",
         "POST u\n\n--b\nContent-Disposition: form-data; name=\"a\"b\"; filename=\"c;d=\"e\".txt\"\n\n< "
         "p\n--b--\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(writer::write_request(c.request, c.le), c.text);
    }
}

// write_body gives the body alone; the empty line that separates it from the headers is not part
// of its result. No body gives no text at all, and a form without parts is just the closing
// boundary line.
TEST(WriteBody, Forms) {
    EXPECT_EQ(writer::write_body(body::None{}, "\n"), "");
    EXPECT_EQ(writer::write_body(multipart("b", {}), "\r\n"), "--b--\r\n");
    // A path that is not valid UTF-8 is written with U+FFFD in place of the bad byte.
    EXPECT_EQ(writer::write_body(file_body("d/\xFF.json", false), "\n"), "< d/\xEF\xBF\xBD.json\n");
    // The bad byte is replaced in the path of a part in the same way as in a file body. Without a
    // filename, the disposition line ends after the name.
    EXPECT_EQ(writer::write_body(multipart("b", {file_part("f", std::nullopt, "d/\xFF")}), "\n"),
              "--b\nContent-Disposition: form-data; name=\"f\"\n\n< d/\xEF\xBF\xBD\n--b--\n");
}

// The order is name, flags, timeouts, then the other directives. The last group keeps the order of
// its list and is not sorted: b, a, c stays b, a, c.
TEST(WriteDirectives, FixedOrder) {
    // A request with nothing set gives an empty string, not an empty line.
    Request r = Req("u");
    EXPECT_EQ(writer::write_directives(r, "\n"), "");

    // Set in the model in an order unlike the written one.
    r.directives.other = {{"b", "1"}, {"a", ""}, {"c", "x y"}};
    r.directives.connection_timeout = Duration::from_millis(250);
    r.directives.timeout = Duration::from_secs(30);
    r.directives.no_log = true;
    r.directives.no_cookie_jar = true;
    r.directives.no_redirect = true;
    // The name is a field of the request itself and not of its directives, yet it is written as
    // the first directive line.
    r.name = "n";
    EXPECT_EQ(writer::write_directives(r, "\r\n"),
              "# @name n\r\n# @no-redirect\r\n# @no-cookie-jar\r\n# @no-log\r\n# @timeout 30\r\n"
              "# @connection-timeout 250 ms\r\n# @b 1\r\n# @a\r\n# @c x y\r\n");
}

// Requests that are read back as written. Left out on purpose, as the syntax
// cannot carry them: bodies with lines beginning "###", "> " or "<> ", blank
// lines at either end of a text body (the last ones are re-marked Blank), an empty
// text body, header names that are not tokens, untrimmed names, values, titles and
// URLs, runs of white space inside a URL, a title beginning "#", an empty title
// or name, and a one-line text body that looks like a file reference.
std::vector<Request> round_trip_requests() {
    // The bodies include lines that would mean something elsewhere, such as "# not a comment", "@x
    // = 1" and "GET /x", which must stay text once the body has begun. In the last entry the
    // header quotes the boundary while the body holds it without quotes.
    return {
        Req("http://a"),
        Req("{{host}}/users?page={{p}}&size=10#top").title("List users"),
        Req("/a b", MK::Patch)
            .name("n")
            .version("HTTP/2")
            .flags()
            .timeout(Duration::from_secs(30))
            .connection_timeout(Duration{5, 10'000'000})
            .other({{"no-auth", ""}, {"auth-header", "X-Key"}, {"insecure", ""}}),
        Req("http://a", Method::custom("PROPFIND"))
            .headers({on("Authorization", "Bearer {{token}}"), off("X-Debug", ""), on("X-Q", "a: \"b\""),
                      on("Empty", ""), off("Accept", "text/html")}),
        Req("http://a", MK::Post)
            .title("Create")
            .headers({on("Content-Type", "application/json")})
            .body(text_body("{\n  \"name\": \"Ann\",\n\n  \"x\": 1\n}")),
        Req("u", MK::Post).body(text_body("\nfirst line after an empty one")),
        Req("u", MK::Post).body(text_body("# not a comment\n@x = 1\nGET /x\n  indented")),
        Req("u", MK::Post).body(text_body("a\r\nb")),
        Req("u", MK::Post).body(file_body("./a.json", true)),
        Req("u", MK::Put).body(file_body("my file.bin", false)),
        Req("{{host}}/upload", MK::Post)
            .headers({on("Content-Type", "multipart/form-data; boundary=\"b 1\"")})
            .body(multipart("b 1", {file_part("file", "a.txt", "./a.txt", {on("Content-Type", "text/plain")}),
                                    text_part("note", "line1\n\nline3"), text_part("empty", "")})),
    };
}

// Unlike the exact-text test, this one asks only that the parser and the writer agree, for both
// line endings.
TEST(WriteRequest, ParsesBackToTheSameRequest) {
    for (std::string_view le : kEndings) {
        const std::vector<Request> requests = round_trip_requests();
        for (std::size_t i = 0; i < requests.size(); ++i) {
            SCOPED_TRACE(le_name(le) + " request " + std::to_string(i));
            const std::string text = writer::write_request(requests[i], le);
            // The written text goes through the structural checks before its content is compared.
            const std::vector<Block> blocks = parse_checked(text);
            // A request must stay one block; more would mean that some written line was taken for
            // a separator. The check also guards the access to blocks[0].
            ASSERT_EQ(blocks.size(), 1u) << text;
            ASSERT_TRUE(blocks[0].request) << text;
            // The requests in the table have no source span, so the comparison is by content.
            EXPECT_TRUE(blocks[0].request->same_content(requests[i]))
                << text << "\nread back as " << ::testing::PrintToString(*blocks[0].request);
        }
    }
}

// A line break in a one-line field is written as one blank, so that the field
// can never start a new header or request block when the file is read again.
struct BreakCase {
    const char* what;
    std::function<void(Request&)> inject;     // puts line breaks into a field
    std::function<void(Request&)> read_back;  // what the parser must give instead
};

// Both the input and the expected request of a case start from this, so anything the case does not
// name must come back unchanged. The second header and the body stand behind the other fields and
// would be lost or misread if a break got through.
Request break_base() {
    return Req("http://a/p", MK::Post)
        .title("T")
        .name("n")
        .version("HTTP/1.1")
        .headers({on("X", "1"), off("Y", "2")})
        .body(text_body("b"));
}

void make_multipart(Request& r, std::string boundary, Part part) {
    // The boundary is read here before the next statement moves it away; swapping the two would
    // leave the header without it. The headers of the base request are replaced, on the input and
    // on the expected side alike.
    r.headers = {on("Content-Type", "multipart/form-data; boundary=" + boundary)};
    r.body = multipart(std::move(boundary), {std::move(part)});
}

// A CRLF pair counts as one break and gives one blank, as does a lone CR or LF. Breaks are not
// merged: "x\r\n\r\nbody" holds two and becomes "x  body" with two blanks.
std::vector<BreakCase> break_cases() {
    return {
        {"title", [](Request& r) { r.title = "a\n### b"; }, [](Request& r) { r.title = "a ### b"; }},
        {"title with CRLF", [](Request& r) { r.title = "a\r\nGET http://evil"; },
         [](Request& r) { r.title = "a GET http://evil"; }},
        {"name", [](Request& r) { r.name = "a\n# @no-log"; }, [](Request& r) { r.name = "a # @no-log"; }},
        {"url", [](Request& r) { r.url = "http://a\nGET http://b"; },
         [](Request& r) { r.url = "http://a GET http://b"; }},
        {"url with a lone CR", [](Request& r) { r.url = "http://a\rb"; },
         [](Request& r) { r.url = "http://a b"; }},
        {"http version", [](Request& r) { r.http_version = "HTTP/1.1\nX: 1"; },
         [](Request& r) {
             r.http_version.reset();
             r.url = "http://a/p HTTP/1.1 X: 1";
         }},
        {"header name", [](Request& r) { r.headers[0].name = "X\nEvil"; },
         [](Request& r) { r.headers.erase(r.headers.begin()); }},  // "X Evil: 1" is no header
        {"header value", [](Request& r) { r.headers[0].value = "x\nEvil: 1"; },
         [](Request& r) { r.headers[0].value = "x Evil: 1"; }},
        {"header value with CRLF pairs", [](Request& r) { r.headers[0].value = "x\r\n\r\nbody"; },
         [](Request& r) { r.headers[0].value = "x  body"; }},
        {"disabled header value", [](Request& r) { r.headers[1].value = "2\n### b"; },
         [](Request& r) { r.headers[1].value = "2 ### b"; }},
        {"directive name and value",
         [](Request& r) {
             r.directives.other = {{"a\nb", "c\r\nd"}};
         },
         [](Request& r) {
             // Written as "# @a b c d". A directive's name ends at the first blank, so the second
             // half of the broken name moves into the value.
             r.directives.other = {{"a", "b c d"}};
         }},
        {"directive value",
         [](Request& r) {
             r.directives.other = {{"insecure", "v\n###"}};
         },
         [](Request& r) {
             // The "###" follows a blank within the directive line, so it does not start a new
             // block.
             r.directives.other = {{"insecure", "v ###"}};
         }},
        {"file reference path", [](Request& r) { r.body = file_body("a.json\n###", false); },
         [](Request& r) { r.body = file_body("a.json ###", false); }},
        {"part name", [](Request& r) { make_multipart(r, "B", text_part("f\nX: 1", "v")); },
         [](Request& r) { make_multipart(r, "B", text_part("f X: 1", "v")); }},
        {"part filename", [](Request& r) { make_multipart(r, "B", file_part("f", "a.txt\n--B--", "p")); },
         [](Request& r) { make_multipart(r, "B", file_part("f", "a.txt --B--", "p")); }},
        {"part file path", [](Request& r) { make_multipart(r, "B", file_part("f", std::nullopt, "a\n###")); },
         [](Request& r) { make_multipart(r, "B", file_part("f", std::nullopt, "a ###")); }},
        {"boundary", [](Request& r) { make_multipart(r, "B\nC", text_part("f", "v")); },
         [](Request& r) { make_multipart(r, "B C", text_part("f", "v")); }},
    };
}

// Each route writes the request into a file and gives the text and the number
// the request has there.
struct Route {
    const char* what;
    // Gets the request with its line breaks still in place and returns the full text of the file.
    std::function<std::string(const Request&, std::string_view le)> write;
    // An escaped break could add a request, so the count is checked against this before `index` is
    // used.
    std::size_t requests;  // in the written file
    std::size_t index;     // of the written request
};

// A second request behind the one being updated, with its own separator. It shows that the
// rewritten block still ends where the next one begins.
std::string neighbour(std::string_view le) {
    return "###" + std::string(le) + "GET http://next" + std::string(le);
}

// The routes reach the writer in different ways: directly, through an insert, and through an
// update that rewrites only changed sections.
std::vector<Route> routes() {
    return {
        {"write_request", [](const Request& r, std::string_view le) { return writer::write_request(r, le); },
         1, 0},
        {"insert_request",
         [](const Request& r, std::string_view le) {
             // Inserting with number 0 puts the new request after the existing one, so the file
             // has two and the written one is at 1.
             return HttpFile::from_text("GET http://first" + std::string(le)).insert_request(0, r);
         },
         2, 1},
        {"update_request",
         [](const Request& r, std::string_view le) {
             // The file is first written from the unbroken base request. The update then sees just
             // the injected field as changed, so the path that rewrites a single section is
             // tested.
             const HttpFile file =
                 HttpFile::from_text(writer::write_request(break_base(), le) + neighbour(le));
             // A missing result becomes an empty text, which holds no request, so the count check
             // in the test fails instead of an empty optional being read.
             return file.update_request(0, r).value_or("");
         },
         2, 0},
    };
}

// Runs every route with every line ending and every case. The trace names all three, since the
// assertions are the same for each combination.
TEST(SingleLineFields, LineBreaksNeverStartALineOfTheirOwn) {
    for (const Route& route : routes()) {
        for (std::string_view le : kEndings) {
            for (const BreakCase& c : break_cases()) {
                SCOPED_TRACE(std::string(route.what) + " " + le_name(le) + ": " + c.what);
                Request input = break_base();
                c.inject(input);
                // A second fresh base, so that the injected breaks cannot leak into the expected
                // value.
                Request expected = break_base();
                c.read_back(expected);

                const std::string text = route.write(input, le);
                // Blocks are checked first, then only the requests are kept, in file order, which
                // makes `route.index` a request number.
                const std::vector<Request> requests = requests_of(parse_checked(text));
                // Ends the test on a wrong count, so the access by index below stays in range.
                ASSERT_EQ(requests.size(), route.requests) << text;
                const Request& got = requests[route.index];
                // Content alone is compared: the expected request was never parsed, and its
                // position differs between the routes.
                EXPECT_TRUE(got.same_content(expected))
                    << text << "\nread back as " << ::testing::PrintToString(got);
            }
        }
    }
}

}  // namespace
}  // namespace tavelin::httpfile
