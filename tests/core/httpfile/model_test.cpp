/*
 * Pins down the rules of the request model: how methods are read, how headers are found and
 * edited, and when two values count as equal. Most tests build small requests through the shared
 * helpers and compare whole values, so they lean on the model's own equality operators. Two
 * notions of equality are kept apart: the operator also sees where a request sits in the file,
 * while same_content leaves that out. Paths inside bodies follow their own component rule, which
 * feeds into both.
 */
#include "core/httpfile/model.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tests/core/httpfile/test_support.hpp"

namespace tavelin::httpfile {
namespace {

using namespace test;
using Kind = Method::Kind;

// A method is a non-empty run of uppercase ASCII letters and "-". Known names get their own kind
// and other valid tokens become Custom, so "GETS" is Custom because the whole token must match.
// Lowercase is refused, not folded.
TEST(ModelMethod, ParseAndAsStr) {
    struct Case {
        std::string_view token;
        std::optional<Kind> kind;  // nothing: not a method
    };
    const Case cases[] = {
        {"GET", Kind::Get},         {"POST", Kind::Post},       {"PUT", Kind::Put},
        {"PATCH", Kind::Patch},     {"DELETE", Kind::Delete},   {"HEAD", Kind::Head},
        {"OPTIONS", Kind::Options}, {"TRACE", Kind::Trace},     {"CONNECT", Kind::Connect},
        {"PROPFIND", Kind::Custom}, {"M-SEARCH", Kind::Custom}, {"-", Kind::Custom},
        {"GETS", Kind::Custom},     {"get", std::nullopt},      {"Get", std::nullopt},
        {"", std::nullopt},         {"GET1", std::nullopt},     {"G_T", std::nullopt},
        {"GET ", std::nullopt},     {" GET", std::nullopt},     {"G\xC3\x89T", std::nullopt},  // GÉT
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(std::string(c.token)));
        std::optional<Method> m = Method::parse(c.token);
        ASSERT_EQ(m.has_value(), c.kind.has_value());
        // A refused token has no method to inspect, and reading the empty optional below would be
        // undefined.
        if (!m) continue;
        EXPECT_EQ(m->kind(), *c.kind);
        EXPECT_EQ(m->as_str(), c.token);
    }
}

// Custom methods share one kind, so comparing kinds alone would make PROPFIND equal to MKCOL. A
// default method is GET.
TEST(ModelMethod, EqualityLooksAtCustomToken) {
    EXPECT_EQ(Method::parse("GET"), Method(Kind::Get));
    EXPECT_EQ(Method(), Method(Kind::Get));
    EXPECT_EQ(Method::parse("PROPFIND"), Method::custom("PROPFIND"));
    EXPECT_NE(Method::custom("PROPFIND"), Method::custom("MKCOL"));
    EXPECT_EQ(Method::custom("MKCOL").as_str(), "MKCOL");
}

TEST(ModelHeader, NewIsEnabledCopy) {
    std::string name = "Accept";
    Header h = Header::new_(name, "text/html");
    // Changing the source string afterwards shows that the header holds its own copy of the name.
    name[0] = 'X';
    EXPECT_EQ(h, on("Accept", "text/html"));
}

Request with_headers(std::vector<Header> headers) {
    Request r;
    r.url = "http://x";
    r.headers = std::move(headers);
    return r;
}

// The first header whose name matches without regard to ASCII case gets the new value and is
// switched on, even if it was disabled; it keeps its place and spelling. Later duplicates are left
// alone, and without a match an enabled header is appended. Case folding stops at ASCII, so the
// "É" and "é" rows count as different names.
TEST(ModelRequest, SetHeader) {
    struct Case {
        const char* what;
        std::vector<Header> before;
        std::string_view name;
        std::vector<Header> after;
    };
    const std::vector<Case> cases = {
        {"first match wins even when disabled; its spelling is kept",
         {off("authorization", "old"), on("Authorization", "keep")},
         "Authorization",
         {on("authorization", "new"), on("Authorization", "keep")}},
        {"enabled match keeps its place",
         {on("A", "1"), on("CONTENT-TYPE", "x"), on("B", "2")},
         "content-type",
         {on("A", "1"), on("CONTENT-TYPE", "new"), on("B", "2")}},
        {"no match appends", {on("A", "1")}, "Authorization", {on("A", "1"), on("Authorization", "new")}},
        {"empty list", {}, "X", {on("X", "new")}},
        {"only ASCII letters fold",
         {on("X-\xC3\x89", "1")},
         "x-\xC3\xA9",
         {on("X-\xC3\x89", "1"), on("x-\xC3\xA9", "new")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Request r = with_headers(c.before);
        r.set_header(c.name, "new");
        EXPECT_EQ(r.headers, c.after);
    }
}

// Unlike set_header, which touches one match, removal takes out every match, enabled or not, and
// keeps the rest in order. A name that is not there changes nothing.
TEST(ModelRequest, RemoveHeaderRemovesEnabledAndDisabledAlike) {
    Request r = with_headers({on("Content-Type", "a"), on("Accept", "b"), off("CONTENT-TYPE", "c"),
                              on("X", "d"), on("content-type", "e")});
    r.remove_header("content-type");
    EXPECT_EQ(r.headers, (std::vector<Header>{on("Accept", "b"), on("X", "d")}));
    r.remove_header("missing");
    EXPECT_EQ(r.headers.size(), 2u);
}

// Lookup returns the first enabled match, so a disabled header placed earlier must not hide it. A
// header with an empty value gives "", which differs from having no such header.
TEST(ModelRequest, HeaderSkipsDisabled) {
    struct Case {
        const char* what;
        std::vector<Header> headers;
        std::optional<std::string> accept;
    };
    const std::vector<Case> cases = {
        {"disabled first", {off("Accept", "no"), on("ACCEPT", "yes"), on("accept", "later")}, "yes"},
        {"only disabled", {off("Accept", "no")}, std::nullopt},
        {"none", {on("X", "1")}, std::nullopt},
        {"empty value is a value", {on("accept", "")}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The request is a temporary that lives until this comparison is done, so the result must
        // not be kept beyond the statement.
        EXPECT_EQ(with_headers(c.headers).header("accept"), c.accept);
    }
}

// A part differs from a request here: the first matching header decides even when it is disabled,
// so "text/plain" wins over the enabled "image/png".
TEST(ModelPart, ContentTypeIgnoresDisabledFlag) {
    Part p = text_part("a", "x", {off("content-type", "text/plain"), on("Content-Type", "image/png")});
    EXPECT_EQ(p.content_type(), "text/plain");
    EXPECT_EQ(text_part("a", "x", {on("X", "1")}).content_type(), std::nullopt);
    EXPECT_EQ(text_part("a", "x", {on("X", "1"), on("CONTENT-TYPE", "a/b")}).content_type(), "a/b");
}

TEST(ModelRequest, SameContentIgnoresOnlySource) {
    Request base{
        .name = "n",
        .title = "t",
        .method = Kind::Post,
        .url = "http://x",
        .http_version = "HTTP/1.1",
        .headers = {on("A", "1"), on("B", "2")},
        .body = text_body("hi"),
        .directives = Directives{.timeout = Duration::from_secs(5)},
        .source = {10, 50},
    };
    // Differs from base in its source alone, so it must have the same content yet compare unequal.
    Request moved = base;
    moved.source = {100, 140};
    EXPECT_TRUE(base.same_content(moved));
    EXPECT_NE(base, moved);

    struct Mutation {
        const char* what;
        std::function<void(Request&)> apply;
    };
    // Each entry changes one thing. The timeout moves from 5 s to 5001 ms, which a comparison in
    // whole seconds would miss, and the connection timeout gets the same 5 s as the plain timeout
    // to show that the two fields are told apart. A new field in Request needs an entry here, or
    // nothing notices when same_content skips it.
    const std::vector<Mutation> mutations = {
        {"name", [](Request& r) { r.name.reset(); }},
        {"title", [](Request& r) { r.title = "T"; }},
        {"method", [](Request& r) { r.method = Kind::Put; }},
        {"custom method", [](Request& r) { r.method = Method::custom("POST-X"); }},
        {"url", [](Request& r) { r.url += "/"; }},
        {"version", [](Request& r) { r.http_version.reset(); }},
        {"swapped headers", [](Request& r) { std::swap(r.headers[0], r.headers[1]); }},
        {"disabled header", [](Request& r) { r.headers[0].disabled = true; }},
        {"header name case", [](Request& r) { r.headers[0].name = "a"; }},
        {"header value", [](Request& r) { r.headers[1].value = "3"; }},
        {"body", [](Request& r) { r.body = body::None{}; }},
        {"flag", [](Request& r) { r.directives.no_log = true; }},
        {"timeout", [](Request& r) { r.directives.timeout = Duration::from_millis(5000 + 1); }},
        {"connection timeout", [](Request& r) { r.directives.connection_timeout = Duration::from_secs(5); }},
        {"other directive",
         [](Request& r) {
             r.directives.other.push_back({"insecure", ""});
         }},
    };
    for (const Mutation& m : mutations) {
        SCOPED_TRACE(m.what);
        // Starting from the moved copy is sound because it was shown above to match base, so a
        // mismatch can come only from the mutation.
        Request changed = moved;
        m.apply(changed);
        EXPECT_FALSE(base.same_content(changed));
        EXPECT_FALSE(changed.same_content(base));
    }
}

// Having no body and having an empty text body are different content, although both hold no
// characters.
TEST(ModelRequest, SameContentIsNotDefeatedByEmptyBody) {
    Request a = with_headers({});
    Request b = with_headers({});
    b.source = {3, 9};
    EXPECT_TRUE(a.same_content(b));
    a.body = text_body("");
    EXPECT_FALSE(a.same_content(b));
}

// Paths are compared piece by piece, with "/" and "\" both splitting. Repeated and trailing
// separators vanish, and so does "." except at the start: "a/./b" becomes a, b, but "./a" stays
// different from "a". ".." is not resolved, so "a/../b" is not "b", and case matters on all
// platforms.
TEST(ModelPaths, EqualByComponents) {
    struct Case {
        std::string_view a;
        std::string_view b;
        bool equal;
    };
    const Case cases[] = {
        {"a/b.json", "a/b.json", true},
        {"a/b.json", "a\\b.json", true},
        {"C:\\data\\x.bin", "C:/data/x.bin", true},
        {"a//b", "a/b", true},
        {"a\\/\\b", "a/b", true},
        {"a/b/", "a/b", true},
        {"a/./b", "a/b", true},
        {"a/b/.", "a/b", true},
        {"./a", "./a/", true},
        {"./a", ".\\a", true},
        {"./a", "a", false},  // a leading "." counts
        {"a/../b", "b", false},
        {"A/b", "a/b", false},
        {"a/b", "a/c", false},
        {"a/b", "a/b/c", false},
        {"a b", "a/b", false},
        {"/a", "a", false},  // absolute against relative
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " vs " + std::string(c.b));
        EXPECT_EQ(same_path(c.a, c.b), c.equal);
        // Swapping the arguments checks that the comparison is symmetric.
        EXPECT_EQ(same_path(c.b, c.a), c.equal);
    }
}

// The path rule applies only between two file bodies with the same flag. A text body that happens
// to spell the same path is a different kind of body and never equal to it.
TEST(ModelPaths, BodiesCompareByPathAndFlag) {
    EXPECT_EQ(file_body("data/a.json", true), file_body("data\\a.json", true));
    EXPECT_NE(file_body("data/a.json", true), file_body("data\\a.json", false));
    EXPECT_NE(file_body("data/a.json", false), text_body("data/a.json"));
    EXPECT_EQ(PartBody(part_body::File{"x/./y"}), PartBody(part_body::File{"x\\y"}));
    EXPECT_NE(PartBody(part_body::File{"x/y"}), PartBody(part_body::Text{"x/y"}));

    // The path rule carries through to whole requests.
    Request a = with_headers({});
    Request b = a;
    a.body = file_body("in/b.bin", false);
    b.body = file_body("in\\b.bin", false);
    EXPECT_TRUE(a.same_content(b));
}

// The text is kept byte for byte, mixed line ends included, so it still fits the blocks parsed
// from it. The first request needs no separator; "###" opens the second block, which makes two.
TEST(ModelHttpFile, FromTextKeepsTextAndParses) {
    const std::string text = "GET http://a\r\n\r\n### t\nPOST http://b\n";
    HttpFile f = HttpFile::from_text(text);
    EXPECT_EQ(f.text, text);
    EXPECT_EQ(f.blocks, parser::parse(text));
    EXPECT_EQ(f.blocks.size(), 2u);
    EXPECT_TRUE(HttpFile::from_text("").blocks.empty());
}

}  // namespace
}  // namespace tavelin::httpfile
