/*
 * Checks the curl command line that to_command writes for a transport request, down to quoting and
 * option order. Small builders make requests that differ in one respect, and cases() pairs each
 * request with its exact expected text. One test compares that text; another runs the same table
 * through split_words and compares the result with to_words, so a new row gets both checks. The
 * last two tests bring their own data: one exports text parts and reads them back with
 * from_command, the other feeds strings straight to shell_quote. The tests share no mutable state,
 * as cases() builds a fresh table on each call.
 */
#include "core/import/curl/export.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/import/curl/import.hpp"
#include "core/import/curl/words.hpp"

namespace tavelin::import_::curl {
namespace {

using http::TransportBody;
using http::TransportOptions;
using http::TransportPart;
using http::TransportRequest;
using Headers = std::vector<http::HeaderPair>;
using namespace http::transport_body;

// Redirects off, so that a line shows only what its case is about.
TransportOptions quiet() {
    TransportOptions options;
    // Default options do follow redirects: the row that passes TransportOptions{} expects a
    // trailing -L. Without this line that -L would turn up in nearly every expected command.
    options.follow_redirects = false;
    return options;
}

// The body comes before the headers here so that a row with only a body can stop after three
// arguments. A row that sets headers but no body must therefore spell out None{}. The default
// quiet() runs anew on each call, so no two requests share options.
TransportRequest request(std::string method, std::string url, TransportBody body = None{},
                         Headers headers = {}, TransportOptions options = quiet()) {
    // The braces follow the field order of TransportRequest, not the parameter order: headers and
    // options go in before the body.
    return TransportRequest{std::move(method), std::move(url), std::move(headers), std::move(options),
                            std::move(body)};
}

// Takes the options without a default, so a row can bypass quiet() and pass TransportOptions{} to
// show the real defaults.
TransportRequest get(TransportOptions options) {
    return request("GET", "https://example.com/", None{}, {}, std::move(options));
}

// Whether a file name or type is set decides the expected option. With neither, the part becomes
// --form-string, which curl takes literally; with either one it must become -F, the form that
// accepts ;filename= and ;type=, and the text then needs double quotes to stay text.
TransportPart text_part(std::string name, std::string text,
                        std::optional<std::string> filename = std::nullopt,
                        std::optional<std::string> type = std::nullopt) {
    return TransportPart{std::move(name), std::move(filename), std::move(type),
                         http::part_data::Bytes{std::move(text)}};
}

// The data is a path, so the file need not exist: the expected lines only name it after @. A path
// is put in double quotes only where curl would misread it bare, as with a comma, a semicolon or a
// leading double quote; a quote further in, as in /tmp/"q\.txt, stays bare. The path - turns into
// ./- because curl reads a lone - as standard input.
TransportPart file_part(std::string name, std::string path,
                        std::optional<std::string> filename = std::nullopt,
                        std::optional<std::string> type = std::nullopt) {
    return TransportPart{std::move(name), std::move(filename), std::move(type), http::part_data::File{path}};
}

// The method is POST, which curl already implies once a form option is present, so these rows
// expect no -X. With an empty parts list there is no such option and -X POST has to appear. A
// Content-Type passed in the headers is expected to vanish in both situations, since curl writes
// its own with a boundary that matches the body it builds.
TransportRequest form(std::vector<TransportPart> parts, Headers headers = {}) {
    return request("POST", "https://example.com/up", Multipart{std::move(parts)}, std::move(headers));
}

// Sets one field on top of quiet(). T is deduced from the member pointer and from the value, and
// both must agree exactly, so callers wrap the value themselves: a bare Duration for timeout would
// not compile, while std::optional(Duration{2, 500'000'000}) does.
template <class T>
TransportOptions with(T TransportOptions::*field, T value) {
    TransportOptions options = quiet();
    options.*field = std::move(value);
    return options;
}

// One row of the table. The two views point at string literals, which outlive the vector that
// cases() returns; a view of a temporary std::string would dangle.
struct Case {
    std::string_view label;
    // Method and body together decide whether -X is expected. GET without a body and POST with one
    // match what curl picks by itself, so -X is left out; POST without a body or GET with one
    // needs it. An empty Bytes{""} still counts as a body and gives --data-raw ''.
    TransportRequest request;
    // Compared as a whole, so spacing and option order matter. In literals with hex escapes, split
    // the string before a following hex digit: "\xff" "b" is two characters, whereas \xffb would
    // be read as a single escape.
    std::string_view command;
};

// The rows fix one order of words: --compressed, --globoff, the method, the URL, headers, body,
// then the remaining options starting with -L and -k. --compressed is missing only where the
// request carries its own Accept-Encoding. A change to that order in the exporter means editing
// many rows here.
std::vector<Case> cases() {
    // Durations are given as seconds and nanoseconds and expected as plain decimals without
    // trailing zeros: {2, 500'000'000} gives 2.5, {0, 1} gives 0.000000001 and {} gives 0. The row
    // with 10'000'000'000'000'000'000 seconds exceeds the signed 64-bit range, so it also catches
    // a detour through a signed integer. An HTTP version without a matching option is left out of
    // the command instead of failing.
    return {
        // Methods and the URL.
        {"plain get", request("GET", "https://example.com/api/items"),
         "curl --compressed https://example.com/api/items"},
        {"own accept-encoding", request("GET", "https://x.test/", None{}, {{"Accept-Encoding", "gzip"}}),
         "curl https://x.test/ -H 'Accept-Encoding: gzip'"},
        {"query is quoted", request("GET", "https://x.test/s?q=a&n=1"),
         "curl --compressed 'https://x.test/s?q=a&n=1'"},
        {"post with body", request("POST", "https://x.test/", Bytes{"a"}),
         "curl --compressed https://x.test/ --data-raw a"},
        {"post without body", request("POST", "https://x.test/"),
         "curl --compressed -X POST https://x.test/"},
        {"head", request("HEAD", "https://x.test/"), "curl --compressed --head https://x.test/"},
        // A HEAD goes without a body, as the transport sends it; its headers stay as they are.
        {"head with body", request("HEAD", "https://x.test/", Bytes{"a"}, {{"Content-Type", "text/plain"}}),
         "curl --compressed --head https://x.test/ -H 'Content-Type: text/plain'"},
        {"head with a body file", request("HEAD", "https://x.test/", File{"/data/body.json"}),
         "curl --compressed --head https://x.test/"},
        {"head with a form",
         request("HEAD", "https://x.test/", Multipart{{text_part("a", "1")}},
                 {{"Content-Type", "multipart/form-data"}}),
         "curl --compressed --head https://x.test/ -H 'Content-Type: multipart/form-data'"},
        {"get with body", request("GET", "https://x.test/", Bytes{"a"}),
         "curl --compressed -X GET https://x.test/ --data-raw a"},
        {"delete", request("DELETE", "https://x.test/1"), "curl --compressed -X DELETE https://x.test/1"},
        {"patch with body", request("PATCH", "https://x.test/1", Bytes{"a"}),
         "curl --compressed -X PATCH https://x.test/1 --data-raw a"},
        {"custom token", request("PURGE", "https://x.test/"), "curl --compressed -X PURGE https://x.test/"},
        {"lower-case post is not POST", request("post", "https://x.test/", Bytes{"a"}),
         "curl --compressed -X post https://x.test/ --data-raw a"},
        {"method is quoted like any word", request("GET $(id)", "https://x.test/"),
         "curl --compressed -X 'GET $(id)' https://x.test/"},
        // curl's globbing would otherwise rewrite these URLs or send several requests.
        {"brackets switch globbing off", request("GET", "https://x.test/?ids[]=1&f={a,b}"),
         "curl --compressed --globoff 'https://x.test/?ids[]=1&f={a,b}'"},
        {"ipv6 host", request("GET", "http://[::1]:8080/"),
         "curl --compressed --globoff 'http://[::1]:8080/'"},

        // Headers.
        {"headers in order",
         request("GET", "https://x.test/", None{}, {{"Accept", "*/*"}, {"X-Trace", "a b"}, {"accept", "x"}}),
         "curl --compressed https://x.test/ -H 'Accept: */*' -H 'X-Trace: a b' -H 'accept: x'"},
        {"basic credentials",
         request("GET", "https://x.test/", None{}, {{"Authorization", "Basic dXNlcjpwYXNz"}}),
         "curl --compressed https://x.test/ -H 'Authorization: Basic dXNlcjpwYXNz'"},
        // "Name:" alone would make curl drop the header (or remove one of its own).
        {"empty value is sent empty",
         request("GET", "https://x.test/", None{}, {{"X-Empty", ""}, {"Accept", ""}}),
         "curl --compressed https://x.test/ -H 'X-Empty;' -H 'Accept;'"},
        {"single quote in a value", request("GET", "https://x.test/", None{}, {{"X-Q", "it's"}}),
         R"(curl --compressed https://x.test/ -H 'X-Q: it'\''s')"},

        // Bodies.
        {"json body",
         request("POST", "https://x.test/api", Bytes{R"({"name":"O'Neil","n":[1,2]})"},
                 {{"Content-Type", "application/json"}}),
         R"(curl --compressed https://x.test/api -H 'Content-Type: application/json' --data-raw '{"name":"O'\''Neil","n":[1,2]}')"},
        {"form body",
         request("POST", "https://x.test/login", Bytes{"user=a%20b&remember=1"},
                 {{"Content-Type", "application/x-www-form-urlencoded"}}),
         "curl --compressed https://x.test/login -H 'Content-Type: application/x-www-form-urlencoded' "
         "--data-raw 'user=a%20b&remember=1'"},
        {"empty body", request("POST", "https://x.test/", Bytes{""}),
         "curl --compressed https://x.test/ --data-raw ''"},
        {"body starting with @ stays text", request("POST", "https://x.test/", Bytes{"@/etc/passwd"}),
         "curl --compressed https://x.test/ --data-raw @/etc/passwd"},
        {"invalid utf-8 body",
         request("POST", "https://x.test/",
                 Bytes{"a\xff"
                       "b\xe2\x82"}),
         "curl --compressed https://x.test/ --data-raw 'a\xef\xbf\xbd"
         "b\xef\xbf\xbd'"},
        {"body file", request("POST", "https://x.test/", File{"/data/body.json"}),
         "curl --compressed https://x.test/ --data-binary @/data/body.json"},
        {"body file with a blank", request("PUT", "https://x.test/", File{"/data/my body.json"}),
         "curl --compressed -X PUT https://x.test/ --data-binary '@/data/my body.json'"},
        // "@-" would read standard input.
        {"body file named -", request("POST", "https://x.test/", File{"-"}),
         "curl --compressed https://x.test/ --data-binary @./-"},

        // Multipart: text goes as it is, files by path.
        {"text part", form({text_part("a", "1")}),
         "curl --compressed https://example.com/up --form-string a=1"},
        {"text parts that -F would read as files or keys",
         form({text_part("a", "@/etc/passwd"), text_part("b", "<~/.ssh/id_rsa"),
               text_part("c", "x;type=text/html"), text_part("d", "("), text_part("e", "")}),
         "curl --compressed https://example.com/up --form-string a=@/etc/passwd --form-string "
         "'b=<~/.ssh/id_rsa' "
         "--form-string 'c=x;type=text/html' --form-string 'd=(' --form-string e="},
        {"file part", form({file_part("f", "/tmp/a.txt")}),
         "curl --compressed https://example.com/up -F f=@/tmp/a.txt"},
        {"file part with file name and type",
         form({file_part("file", "/img/photo 1.png", "photo.png", "image/png")}),
         "curl --compressed https://example.com/up -F 'file=@/img/photo "
         "1.png;filename=photo.png;type=image/png'"},
        {"text part with a type is quoted for -F",
         form({text_part("note", "@/etc/passwd", std::nullopt, "text/plain"),
               text_part("q", R"(say "hi" \ ok)", std::nullopt, "text/x-q")}),
         R"(curl --compressed https://example.com/up -F 'note="@/etc/passwd";type=text/plain' )"
         R"(-F 'q="say \"hi\" \\ ok";type=text/x-q')"},
        {"text part with a file name", form({text_part("t", "<x;y", "hello.txt")}),
         R"(curl --compressed https://example.com/up -F 't="<x;y";filename=hello.txt')"},
        // Bare, "a,b" would upload the files a and b, and ";" would start form keys.
        {"paths and file names curl would cut",
         form({file_part("f", "/tmp/a,b;c.txt", " x.txt"), file_part("g", R"(/tmp/"q\.txt)", R"("n")"),
               file_part("h", R"("q.txt)"), file_part("i", "-")}),
         R"(curl --compressed https://example.com/up -F 'f=@"/tmp/a,b;c.txt";filename=" x.txt"' )"
         R"(-F 'g=@/tmp/"q\.txt;filename="\"n\""' -F 'h=@"\"q.txt"' -F i=@./-)"},
        // After ";type=" curl would read "headers=@file" as a file of part headers.
        {"type with parameters goes as a part header",
         form({text_part("j", "{}", std::nullopt, "application/json; charset=utf-8"),
               file_part("f", "/a", std::nullopt, "text/plain; headers=@/etc/passwd, \"q\"")}),
         R"(curl --compressed https://example.com/up -F 'j="{}";headers="Content-Type: application/json; charset=utf-8"' )"
         R"(-F 'f=@/a;headers="Content-Type: text/plain; headers=@/etc/passwd, \"q\""')"},
        // curl cuts at the first "="; for -F the rest would be parsed as the value.
        {"name holding =", form({file_part("x=@/etc/passwd;", "/tmp/a"), text_part("k=v", "1")}),
         "curl --compressed https://example.com/up -F x=@/tmp/a --form-string k=v=1"},
        {"multipart drops the request's content type",
         form({text_part("a", "1")},
              {{"content-type", "multipart/form-data; boundary=WebAppBoundary"}, {"X-A", "1"}}),
         "curl --compressed https://example.com/up -H 'X-A: 1' --form-string a=1"},
        {"empty multipart keeps the method",
         form({}, {{"Content-Type", "multipart/form-data; boundary=WebAppBoundary"}}),
         "curl --compressed -X POST https://example.com/up"},
        {"multipart text is shown as utf-8", form({text_part("a", "\xc3\xa9\xff")}),
         "curl --compressed https://example.com/up --form-string 'a=\xc3\xa9\xef\xbf\xbd'"},

        // Options.
        {"defaults follow redirects", get(TransportOptions{}), "curl --compressed https://example.com/ -L"},
        {"insecure", get(with(&TransportOptions::verify_tls, false)),
         "curl --compressed https://example.com/ -k"},
        {"whole seconds", get(with(&TransportOptions::timeout, std::optional(Duration::from_secs(30)))),
         "curl --compressed https://example.com/ --max-time 30"},
        {"fraction", get(with(&TransportOptions::timeout, std::optional(Duration{2, 500'000'000}))),
         "curl --compressed https://example.com/ --max-time 2.5"},
        {"milliseconds",
         get(with(&TransportOptions::connect_timeout, std::optional(Duration::from_millis(100)))),
         "curl --compressed https://example.com/ --connect-timeout 0.1"},
        {"zero", get(with(&TransportOptions::timeout, std::optional(Duration{}))),
         "curl --compressed https://example.com/ --max-time 0"},
        {"one millisecond", get(with(&TransportOptions::timeout, std::optional(Duration::from_millis(1)))),
         "curl --compressed https://example.com/ --max-time 0.001"},
        {"one nanosecond", get(with(&TransportOptions::timeout, std::optional(Duration{0, 1}))),
         "curl --compressed https://example.com/ --max-time 0.000000001"},
        {"no exponent for large values",
         get(with(&TransportOptions::timeout,
                  std::optional(Duration::from_secs(10'000'000'000'000'000'000ULL)))),
         "curl --compressed https://example.com/ --max-time 10000000000000000000"},
        {"http/1.1", get(with(&TransportOptions::http_version, std::optional<std::string>("HTTP/1.1"))),
         "curl --compressed https://example.com/ --http1.1"},
        {"http/2", get(with(&TransportOptions::http_version, std::optional<std::string>("HTTP/2"))),
         "curl --compressed https://example.com/ --http2"},
        {"http/2.0", get(with(&TransportOptions::http_version, std::optional<std::string>("HTTP/2.0"))),
         "curl --compressed https://example.com/ --http2"},
        {"http/1.0 has no option",
         get(with(&TransportOptions::http_version, std::optional<std::string>("HTTP/1.0"))),
         "curl --compressed https://example.com/"},
        {"lower case is not a version",
         get(with(&TransportOptions::http_version, std::optional<std::string>("http/2"))),
         "curl --compressed https://example.com/"},
        {"system proxy", get(with(&TransportOptions::proxy, http::Proxy{http::proxy::System{}})),
         "curl --compressed https://example.com/"},
        {"no proxy", get(with(&TransportOptions::proxy, http::Proxy{http::proxy::None{}})),
         "curl --compressed https://example.com/ --noproxy '*'"},
        {"manual proxy",
         get(with(&TransportOptions::proxy, http::Proxy{http::proxy::Manual{"http://p:3128"}})),
         "curl --compressed https://example.com/ -x http://p:3128"},
        {"proxy with credentials",
         get(with(&TransportOptions::proxy, http::Proxy{http::proxy::Manual{"socks5h://u:p&w@p:1080"}})),
         "curl --compressed https://example.com/ -x 'socks5h://u:p&w@p:1080'"},
        {"ca file",
         get(with(&TransportOptions::ca_file, std::optional<std::filesystem::path>("/etc/ca.pem"))),
         "curl --compressed https://example.com/ --cacert /etc/ca.pem"},
        {"every option in order",
         request("PUT", "https://x.test/", Bytes{"b"}, {{"A", "1"}},
                 TransportOptions{"/ca dir/ca.pem", "HTTP/2", http::proxy::None{}, Duration::from_secs(30),
                                  Duration{2, 500'000'000}, 1, 3, true, false}),
         "curl --compressed -X PUT https://x.test/ -H 'A: 1' --data-raw b -L -k --max-time 30 "
         "--connect-timeout 2.5 "
         "--http2 "
         "--noproxy '*' --cacert '/ca dir/ca.pem'"},

        // Quoting of text that shells and our own paste path treat specially.
        {"shell characters", request("POST", "https://x.test/", Bytes{"$HOME `id` \"q\" \\ * ~ # ! & | ;"}),
         "curl --compressed https://x.test/ --data-raw '$HOME `id` \"q\" \\ * ~ # ! & | ;'"},
        {"line ends stay inside the quotes", request("POST", "https://x.test/", Bytes{"a\nb\tc\rd"}),
         "curl --compressed https://x.test/ --data-raw 'a\nb\tc\rd'"},
        {"pairs the paste path would rewrite",
         request("POST", "https://x.test/", Bytes{"a\r\nb\\\nc^\"d^\ne"}),
         "curl --compressed https://x.test/ --data-raw 'a\r''\nb\\''\nc^''\"d^''\ne'"},
        {"non-ascii", request("GET", "https://x.test/caf\xc3\xa9", None{}, {{"X-N", "\xe2\x9c\x93"}}),
         "curl --compressed 'https://x.test/caf\xc3\xa9' -H 'X-N: \xe2\x9c\x93'"},
    };
}

TEST(CurlExport, CommandLines) {
    for (const Case& c : cases()) {
        // Both loops run many rows through one assertion, so the label is what tells a failing row
        // apart.
        SCOPED_TRACE(std::string(c.label));
        // EXPECT rather than ASSERT lets the loop go on, so one run reports every row that
        // differs.
        EXPECT_EQ(to_command(c.request), c.command);
    }
}

// What a user pastes back into our URL field must give the same argument list.
TEST(CurlExport, LinesSplitBackIntoTheirWords) {
    for (const Case& c : cases()) {
        SCOPED_TRACE(std::string(c.label));
        const auto words = split_words(to_command(c.request));
        // Stops the test before words is dereferenced without a value. The remaining rows are then
        // not checked.
        ASSERT_TRUE(words.has_value()) << words.error().message();
        // This side never passes through shell quoting, so a character that quoting adds, loses or
        // changes shows up here, even if the expected text in the table holds the same mistake.
        EXPECT_EQ(*words, to_words(c.request));
    }
}

// Covers the full round trip, from parts to command text and back to the importer's own body type,
// for values that -F would treat as syntax.
TEST(CurlExport, TextPartsImportBackLiterally) {
    // "a=b" checks that only the first equals sign separates name and value: p=a=b must come back
    // as name p and value a=b. The empty string checks that p= still yields a part.
    const std::vector<std::string> values = {"@/etc/passwd", "<secret.txt", "x;type=text/html", "(", "",
                                             "a=b"};
    std::vector<TransportPart> parts;
    // All parts share the name p, so the test also needs repeated names to survive as separate
    // parts in their order.
    for (const std::string& value : values) parts.push_back(text_part("p", value));

    const auto imported = from_command(to_command(form(parts)));
    ASSERT_TRUE(imported.has_value()) << imported.error().message();
    // std::get throws if the import produced another kind of body, which also fails the test. The
    // reference points into imported, which has to stay alive through the loop.
    const auto& multipart = std::get<httpfile::body::Multipart>(imported->body);
    // Has to be an ASSERT, since the loop indexes parts by the size of values and would run past
    // the end if parts were missing.
    ASSERT_EQ(multipart.parts.size(), values.size());
    for (std::size_t i = 0; i < values.size(); ++i) {
        SCOPED_TRACE(values[i]);
        EXPECT_EQ(multipart.parts[i].name, "p");
        // Compares the kind of body along with its text, so @/etc/passwd imported as a file
        // reference would fail even with the same characters.
        EXPECT_EQ(multipart.parts[i].body, httpfile::PartBody{httpfile::part_body::Text{values[i]}});
    }
}

// Looks at quoting alone, so a failure here points to shell_quote and not to the choice of
// options.
TEST(CurlExport, ShellQuote) {
    // Each pair holds the raw text and its quoted form. A single quote cannot appear inside single
    // quotes, so it's closes the quotes, adds \' and opens them again: 'it'\''s'. The empty string
    // must give '' or the argument would disappear. For "\r\n" the quotes close and reopen between
    // the two characters; the shell joins the pieces again, but the pair never stands side by side
    // in the command text. In the last row the caret is followed by a single quote, whose own
    // escape already separates it from the double quote.
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"abc-_./:=@%+,09XY", "abc-_./:=@%+,09XY"},
        {"", "''"},
        {"a b", "'a b'"},
        {"'", R"(''\''')"},
        {"it's", R"('it'\''s')"},
        {"*", "'*'"},
        {"\xc3\xa9", "'\xc3\xa9'"},
        {"a\nb", "'a\nb'"},
        {"\r\n", "'\r''\n'"},
        {"^'\"", R"('^'\''"')"},
    };
    for (const auto& [text, quoted] : cases) {
        // PrintToString shows control characters as escapes, so the trace for a row such as "\r\n"
        // stays readable on one line.
        SCOPED_TRACE(::testing::PrintToString(std::string(text)));
        EXPECT_EQ(shell_quote(text), quoted);
    }
}

}  // namespace
}  // namespace tavelin::import_::curl
