#include "core/params/params.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace tavelin::params {

void PrintTo(const Param& p, std::ostream* os) {
    *os << ::testing::PrintToString(p.key) << '=' << ::testing::PrintToString(p.value);
}

namespace {

using Opt = std::optional<std::string_view>;
constexpr std::nullopt_t none = std::nullopt;

Param kv(std::string key, std::string value) {
    return {std::move(key), std::move(value)};
}
Param k(std::string key) {
    return {std::move(key), std::nullopt};
}

TEST(SplitUrl, Pieces) {
    struct Case {
        std::string_view url;
        std::string_view base;
        Opt query;
        Opt fragment;
    };
    const Case cases[] = {
        {"http://a/p", "http://a/p", none, none},
        {"http://a/p?x=1#f", "http://a/p", "x=1", "f"},
        {"http://a/p?", "http://a/p", "", none},
        {"http://a/p#", "http://a/p", none, ""},
        {"http://a/p?#", "http://a/p", "", ""},
        // Only the first "?" splits; a later "?" belongs to the query, a "?" after "#" to the fragment.
        {"/p?a=?&b#x?y#z", "/p", "a=?&b", "x?y#z"},
        {"/p#f?x", "/p", none, "f?x"},
        {"?a=1", "", "a=1", none},
        {"", "", none, none},
        // Placeholders hide "?" and "#", and the split points after them are still found.
        {"{{base}}/items?{{q}}#top", "{{base}}/items", "{{q}}", "top"},
        {"{{host?x}}/a?b=1", "{{host?x}}/a", "b=1", none},
        {"{{h#x}}/a#f", "{{h#x}}/a", none, "f"},
        {"{{a{{b?}}#}}/p?q#f", "{{a{{b?}}#}}/p", "q", "f"},
        // An unclosed "{{" hides everything after it.
        {"{{host/a?b=1#f", "{{host/a?b=1#f", none, none},
        {"/a?x={{v#f", "/a", "x={{v#f", none},
        // A stray "}}" is plain text and does not end a placeholder that never began.
        {"/a}}?x#f", "/a}}", "x", "f"},
        {"{{a}}}}?q", "{{a}}}}", "q", none},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(std::string(c.url)));
        const UrlParts parts = split_url(c.url);
        EXPECT_EQ(parts.base, c.base);
        EXPECT_EQ(parts.query, c.query);
        EXPECT_EQ(parts.fragment, c.fragment);
    }
}

TEST(SplitPair, FirstEqualsSplits) {
    struct Case {
        std::string_view pair;
        Param param;
    };
    const Case cases[] = {
        {"a=1", kv("a", "1")}, {"x=a=b", kv("x", "a=b")},     {"a=", kv("a", "")},
        {"a", k("a")},         {"=5", kv("", "5")},           {"", k("")},
        {"=", kv("", "")},     {" a = b ", kv(" a ", " b ")}, {"q=a%20b+c", kv("q", "a%20b+c")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(std::string(c.pair)));
        EXPECT_EQ(split_pair(c.pair), c.param);
    }
}

TEST(Parse, Parameters) {
    struct Case {
        std::string_view url;
        std::vector<Param> params;
    };
    const std::vector<Case> cases = {
        {"http://a/p", {}},
        {"http://a/p?", {}},
        {"http://a/p?#f", {}},
        {"http://a/p?a=1&b=2", {kv("a", "1"), kv("b", "2")}},
        {"/p?a=1&&b=", {kv("a", "1"), k(""), kv("b", "")}},
        {"/p?a=1&", {kv("a", "1"), k("")}},
        {"/p?&a", {k(""), k("a")}},
        {"/p?&", {k(""), k("")}},
        {"/p?x=a=b#frag&y=1", {kv("x", "a=b")}},
        {"/p?q=a%20b&r=1+2", {kv("q", "a%20b"), kv("r", "1+2")}},
        {"{{base}}/items?{{q}}#top", {k("{{q}}")}},
        // Pairs are cut at every "&", inside placeholders too.
        {"/p?a={{x&y=1}}&b", {kv("a", "{{x"), kv("y", "1}}"), k("b")}},
        {"{{host?x=1}}/a", {}},
        {"{{host/a?b=1", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(std::string(c.url)));
        EXPECT_EQ(parse(c.url), c.params);
    }
}

TEST(SetQuery, BuildsFromBaseParamsAndFragment) {
    struct Case {
        std::string_view url;
        std::vector<Param> params;
        std::string_view result;
    };
    const std::vector<Case> cases = {
        {"/p?x=1#f", {}, "/p#f"},
        {"/p?x=1", {}, "/p"},
        {"/p", {kv("a", "1")}, "/p?a=1"},
        {"/p?old=1", {kv("a", "1"), kv("b", "2")}, "/p?a=1&b=2"},
        {"/p", {k("a"), kv("b", ""), kv("", ""), kv("", "5")}, "/p?a&b=&=5"},
        // Rows with neither key nor value are dropped, also when they come first.
        {"/p", {k(""), kv("", ""), kv("a", "1")}, "/p?a=1"},
        {"/p?x", {k(""), kv("", "")}, "/p"},
        {"/p#", {kv("a", "1")}, "/p?a=1#"},
        {"/p?#", {}, "/p#"},
        {"/p?a=1#x#y", {kv("b", "2")}, "/p?b=2#x#y"},
        {"{{base}}/items?{{q}}#top", {kv("page", "{{n}}")}, "{{base}}/items?page={{n}}#top"},
        // No query can be found after an unclosed "{{": the whole URL is the base.
        {"{{host/a?b=1", {kv("c", "2")}, "{{host/a?b=1?c=2"},
        // Keys and values go back exactly as given, nothing encoded.
        {"/p", {kv("q", "a b&c"), kv("k#", "?")}, "/p?q=a b&c&k#=?"},
        {"?x=1", {kv("y", "2")}, "?y=2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(std::string(c.url)));
        EXPECT_EQ(set_query(c.url, c.params), c.result);
    }
}

TEST(SetQuery, ParseThenSetGivesTheUrlBack) {
    // The table editor rebuilds the URL from what it read: a URL whose pairs all
    // survive must come back unchanged.
    const std::string_view urls[] = {
        "http://a/p?a=1&b=&c#f", "{{base}}/items?{{q}}=1&x={{v}}#{{frag}}", "/p?q=a%20b+c&x=a=b", "/p#", "/p",
        "{{host?x}}/a?b=1",
    };
    for (std::string_view url : urls) {
        SCOPED_TRACE(::testing::PrintToString(std::string(url)));
        EXPECT_EQ(set_query(url, parse(url)), url);
    }
}

}  // namespace
}  // namespace tavelin::params
