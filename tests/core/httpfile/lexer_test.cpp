/*
 * Checks the recognisers that decide what a single line of a request file is. Each test walks a
 * table of raw inputs with the expected result, where an empty optional means the line is not of
 * that kind. The name and value recognisers exist in two forms, one returning owned strings and
 * one returning a view, and both run on the same row so that they cannot drift apart. Durations
 * and comment markers have one form each and use their own row types.
 */
#include "core/httpfile/lexer.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tests/core/httpfile/test_support.hpp"

namespace tavelin::httpfile {
namespace {

using Pair = std::optional<NameValue>;

// Builds a match, which may have an empty value: "X-Empty:" gives a pair with "", which is not
// equal to none.
Pair pair(std::string name, std::string value) {
    return NameValue{std::move(name), std::move(value)};
}
constexpr std::nullopt_t none = std::nullopt;

struct PairCase {
    std::string_view input;
    Pair expected;
};

// The borrowed scanner and the owning recogniser must always agree.
Pair owned(const std::optional<lexer::NameValueView>& v) {
    if (!v) return std::nullopt;
    return v->owned();
}

TEST(Lexer, HeaderLine) {
    const std::vector<PairCase> cases = {
        {"Accept: application/json", pair("Accept", "application/json")},
        {"  Accept  :\t text/html  ", pair("Accept", "text/html")},
        {"\u3000X-A\u00A0:\u2003v\u3000", pair("X-A", "v")},
        {"X-Empty:", pair("X-Empty", "")},
        {"X-Empty:   ", pair("X-Empty", "")},
        {"Host: example.com:8080", pair("Host", "example.com:8080")},
        {"X: a: b:", pair("X", "a: b:")},
        {"!#$%&'*+-.^_`|~09azAZ: v", pair("!#$%&'*+-.^_`|~09azAZ", "v")},
        {"https://example.com/a", pair("https", "//example.com/a")},
        {"no colon here", none},
        {"", none},
        {": value", none},
        {"  : value", none},
        {"Bad Name: x", none},
        {"X\u00A0Y: v", none},
        {"@at: x", none},
        {"a/b: x", none},
        {"X(y): v", none},
        {"X\"y: v", none},
        {"\xC3\x9C"
         "ber: x",
         none},  // Über
        {"\uFEFFX: v", none},
    };
    for (const PairCase& c : cases) {
        // PrintToString quotes the input and escapes control characters, so rows that differ only
        // in a tab or line end can be told apart in a failure message.
        SCOPED_TRACE(::testing::PrintToString(std::string(c.input)));
        EXPECT_EQ(lexer::header_line(c.input), c.expected);
        EXPECT_EQ(owned(lexer::scan_header(c.input)), c.expected);
    }
}

// One marker, "#" or "//", is removed and the rest must read as a header. "## X: 1" fails because
// the rest is "# X: 1", whose name would contain a space. Directives such as "# @name: x" stay out
// because "@" cannot appear in a header name. Ordinary prose with a colon, as in "# Note: remember
// this", does count as a disabled header.
TEST(Lexer, DisabledHeaderLine) {
    const std::vector<PairCase> cases = {
        {"# X-A: 1", pair("X-A", "1")},
        {"#X-A: 1", pair("X-A", "1")},
        {"// X-A: 1", pair("X-A", "1")},
        {"//X-A:1", pair("X-A", "1")},
        {"  #  X-A : 1 \r\n", pair("X-A", "1")},
        {"# X-A: 1\n", pair("X-A", "1")},
        {"# Note: remember this", pair("Note", "remember this")},
        // "##" has the marker "#" and the rest "#...": a header name may hold "#".
        {"##X: 1", pair("#X", "1")},
        {"## X: 1", none},
        // "///" has the marker "//" and the rest "/...", which no name holds.
        {"///X: 1", none},
        {"#", none},
        {"#\r\n", none},
        {"//   ", none},
        {"# @name: x", none},
        {"#   @timeout: 5", none},
        {"# just a comment", none},
        {"X: 1", none},
        {"/ X: 1", none},
        {"\uFEFF# X: 1", none},
    };
    for (const PairCase& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(std::string(c.input)));
        EXPECT_EQ(lexer::disabled_header_line(c.input), c.expected);
        EXPECT_EQ(owned(lexer::scan_disabled_header(c.input)), c.expected);
    }
}

// The name starts right after "@" and runs to the first whitespace or "=", so "a:b/c" is one name.
// At most one "=" is then skipped: "# @name==x" leaves "=x". A name alone is valid and has an
// empty value, but a space between "@" and the name is not allowed.
TEST(Lexer, DirectiveLine) {
    const std::vector<PairCase> cases = {
        {"# @name foo", pair("name", "foo")},
        {"//@name=foo", pair("name", "foo")},
        {"#@name foo", pair("name", "foo")},
        {"// @name foo", pair("name", "foo")},
        {"#   @name   foo bar  ", pair("name", "foo bar")},
        {"# @name = foo", pair("name", "foo")},
        {"# @name==x", pair("name", "=x")},
        {"# @name =", pair("name", "")},
        {"# @no-log", pair("no-log", "")},
        {"# @timeout 5 s", pair("timeout", "5 s")},
        {"   # @name x", pair("name", "x")},
        {"# @name x\r\n", pair("name", "x")},
        {"# @name\r\n", pair("name", "")},
        {"# @name\tx", pair("name", "x")},
        {"# @name\u3000x", pair("name", "x")},
        {"# @a:b/c d", pair("a:b/c", "d")},
        {"# @Name X", pair("Name", "X")},
        {"# @", none},
        {"# @=", none},
        {"# @ =x", none},
        {"# @ name", none},
        {"## @name x", none},
        {"/// @name x", none},
        {"@name x", none},
        {"# x @name", none},
        {"/ @name x", none},
        {"", none},
    };
    for (const PairCase& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(std::string(c.input)));
        EXPECT_EQ(lexer::directive_line(c.input), c.expected);
        EXPECT_EQ(owned(lexer::scan_directive(c.input)), c.expected);
    }
}

// Unlike a directive, a variable needs "=" and may have spaces after "@". The split is at the
// first "=", so "@x = a=b" gives "a=b". Names take letters and numbers of any script plus ".", "_"
// and "-", which is why the one half sign passes and the euro sign does not. A leading byte order
// mark makes the line fail at this level.
TEST(Lexer, VariableLine) {
    const std::vector<PairCase> cases = {
        {"@host = example.com", pair("host", "example.com")},
        {"@host=example.com", pair("host", "example.com")},
        {"@ host = x", pair("host", "x")},
        {"  @host=x\r\n", pair("host", "x")},
        {"@a.b_c-1 = v", pair("a.b_c-1", "v")},
        {"@x =", pair("x", "")},
        {"@x = a=b", pair("x", "a=b")},
        {"@x = \u3000 v \u3000", pair("x", "v")},
        {"@h\xC3\xA9llo = 1", pair("h\xC3\xA9llo", "1")},                          // héllo
        {"@\xE5\x90\x8D\xE5\x89\x8D = 1", pair("\xE5\x90\x8D\xE5\x89\x8D", "1")},  // CJK
        {"@x\xD9\xA3 = 1", pair("x\xD9\xA3", "1")},                                // Arabic-Indic digit (Nd)
        {"@\xE2\x85\xAB = 1", pair("\xE2\x85\xAB", "1")},                          // Roman numeral (Nl)
        {"@x\xC2\xBD = 1", pair("x\xC2\xBD", "1")},                                // one half (No)
        {"@x\xE2\x82\xAC = 1", none},                                              // euro sign
        {"@host", none},
        {"@host value", none},
        {"@my host = x", none},
        {"@$x = 1", none},
        {"@a/b = 1", none},
        {"@a:b = 1", none},
        {"@ = x", none},
        {"@", none},
        {"x = 1", none},
        {"# @x = 1", none},
        {"\uFEFF@x = 1", none},
    };
    for (const PairCase& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(std::string(c.input)));
        EXPECT_EQ(lexer::variable_line(c.input), c.expected);
        EXPECT_EQ(owned(lexer::scan_variable(c.input)), c.expected);
    }
}

// A whole number with an optional lowercase unit; without one it means seconds. Milliseconds are
// split into seconds and nanoseconds, so 1500ms is 1 s and 500,000,000 ns. Minutes must be checked
// for overflow after multiplying: 307445734561825860 * 60 = 18446744073709551600 still fits in 64
// bits, while one minute more gives 18446744073709551660 and must be refused, not wrapped. Zero is
// a valid duration, distinct from no result.
TEST(Lexer, Duration) {
    struct Case {
        std::string_view input;
        std::optional<Duration> expected;
    };
    const std::optional<Duration> thirty = Duration::from_secs(30);
    const std::vector<Case> cases = {
        {"30", thirty},
        {"30s", thirty},
        {"30 s", thirty},
        {"30sec", thirty},
        {"30 sec", thirty},
        {"  30\t s  ", thirty},
        {"30\u00A0s", thirty},
        {"030", thirty},
        {"2m", Duration::from_secs(120)},
        {"2 min", Duration::from_secs(120)},
        {"1500ms", Duration{1, 500'000'000}},
        {"1500 ms", Duration{1, 500'000'000}},
        {"999ms", Duration{0, 999'000'000}},
        {"0", Duration{}},
        {"0ms", Duration{}},
        {"18446744073709551615", Duration::from_secs(18446744073709551615ULL)},
        {"18446744073709551615ms", Duration{18446744073709551ULL, 615'000'000}},
        {"307445734561825860m", Duration::from_secs(18446744073709551600ULL)},
        // Beyond u64, as written or once turned into seconds.
        {"18446744073709551616", std::nullopt},
        {"99999999999999999999999", std::nullopt},
        {"307445734561825861m", std::nullopt},
        {"18446744073709551615min", std::nullopt},
        {"1.5", std::nullopt},
        {"1.5s", std::nullopt},
        {"+1", std::nullopt},
        {"-1", std::nullopt},
        {"30S", std::nullopt},
        {"30Ms", std::nullopt},
        {"30secs", std::nullopt},
        {"30 m s", std::nullopt},
        {"1h", std::nullopt},
        {"s", std::nullopt},
        {"soon", std::nullopt},
        {"", std::nullopt},
        {"   ", std::nullopt},
        {"\xEF\xBC\x93\xEF\xBC\x90", std::nullopt},  // full-width digits
        {"\xD9\xA3", std::nullopt},                  // Arabic-Indic digit
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(std::string(c.input)));
        EXPECT_EQ(lexer::duration(c.input), c.expected);
    }
}

// Only a marker at the very start counts, and only one: "##" gives 1 and "///" gives 2, leaving
// the rest to the caller. Nothing is trimmed, so " #" gives 0 even though the disabled header and
// directive recognisers accept leading spaces.
TEST(Lexer, CommentMarkerLength) {
    struct Case {
        std::string_view text;
        std::size_t length;
    };
    const Case cases[] = {
        {"#", 1},   {"# x", 1}, {"##", 1}, {"//", 2}, {"///", 2},
        {"//x", 2}, {"/x", 0},  {"", 0},   {" #", 0}, {"x#", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(std::string(c.text)));
        EXPECT_EQ(lexer::comment_marker_length(c.text), c.length);
    }
}

}  // namespace
}  // namespace tavelin::httpfile
