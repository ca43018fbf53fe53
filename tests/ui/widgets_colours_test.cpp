// Method colours, the syntax palettes and the JSON colouring.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/ui/widgets/highlight_json.hpp"
#include "app/ui/widgets/method_color.hpp"
#include "app/ui/widgets/syntax_colors.hpp"

namespace tavelin::test_ui {
namespace {

namespace tk = app::ui::toolkit;
namespace w = app::ui::widgets;

// The dark colour is the light one with 32 added to each channel, capped at 255: GET's 46, 160, 67
// becomes 78, 192, 99, and PUT's blue 235 would reach 267. Names match exactly, so "get", "GET "
// and the empty string get the same grey as HEAD and OPTIONS.
TEST(MethodColor, EveryRowInBothModes) {
    struct Case {
        std::string method;
        tk::Rgb light;
        tk::Rgb dark;
    };
    const std::vector<Case> cases{
        {"GET", {46, 160, 67}, {78, 192, 99}},
        {"POST", {217, 142, 4}, {249, 174, 36}},
        // The blue channel stops at 255.
        {"PUT", {31, 111, 235}, {63, 143, 255}},
        {"PATCH", {139, 92, 246}, {171, 124, 255}},
        {"DELETE", {220, 38, 38}, {252, 70, 70}},
        {"HEAD", {107, 114, 128}, {139, 146, 160}},
        {"OPTIONS", {107, 114, 128}, {139, 146, 160}},
        {"get", {107, 114, 128}, {139, 146, 160}},
        {"Get", {107, 114, 128}, {139, 146, 160}},
        {"GET ", {107, 114, 128}, {139, 146, 160}},
        {"PURGE", {107, 114, 128}, {139, 146, 160}},
        {"", {107, 114, 128}, {139, 146, 160}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.method);
        EXPECT_EQ(w::method_color(c.method, false), c.light);
        EXPECT_EQ(w::method_color(c.method, true), c.dark);
    }
}

TEST(MethodColor, SyntaxPalettesTakeTheThemeTextAndStraightAlpha) {
    // An unlikely text colour, so that finding it in both palettes shows it was passed through and
    // not built in.
    const tk::Rgb text{1, 2, 3};
    const w::SyntaxColors dark = w::SyntaxColors::for_theme(true, text);
    const w::SyntaxColors light = w::SyntaxColors::for_theme(false, text);
    EXPECT_EQ(dark.text, (w::Rgba{1, 2, 3, 255}));
    EXPECT_EQ(light.text, (w::Rgba{1, 2, 3, 255}));
    EXPECT_EQ(dark.json_key, (w::Rgba{156, 220, 254, 255}));
    EXPECT_EQ(light.variable, (w::Rgba{0, 128, 112, 255}));
    EXPECT_EQ(dark.undefined_variable, (w::Rgba{244, 71, 71, 255}));
    // The translucent highlights, given premultiplied, become the toolkit's straight alpha.
    EXPECT_EQ(dark.match, (w::Rgba{255, 214, 0, 80}));
    EXPECT_EQ(dark.current_match, (w::Rgba{255, 140, 0, 160}));
    EXPECT_EQ(light.match, (w::Rgba{255, 215, 0, 128}));
    EXPECT_EQ(light.current_match, (w::Rgba{255, 139, 0, 192}));
    // Going back to straight alpha divides each channel by alpha, so alpha 0 needs its own answer:
    // fully transparent.
    EXPECT_EQ(w::Rgba::from_premultiplied(0, 0, 0, 0), w::transparent);
}

// Token kinds by letter, so that a case reads as its text: k key, s string, n number, l literal,
// p punctuation.
struct Token {
    // Byte offsets, half open: start is the first byte of the token and end the one after its
    // last.
    std::size_t start;
    std::size_t end;
    char kind;
    friend bool operator==(const Token&, const Token&) = default;
};

// GoogleTest finds this by argument-dependent lookup and prints a failed token as, say, [0,3)k.
void PrintTo(const Token& t, std::ostream* os) {
    *os << "[" << t.start << "," << t.end << ")" << t.kind;
}

// Each kind is given a colour whose red channel is its index in `kinds`, so a span's colour can be
// turned back into a letter: red 2 reads as 's'. The real theme colours would not do, as two kinds
// might share one. A red above 5 makes at() throw instead of yielding a wrong letter.
std::vector<Token> tokens(const std::string& text) {
    w::SyntaxColors colours = w::SyntaxColors::for_theme(true, {});
    colours.json_key = {1, 0, 0, 255};
    colours.json_string = {2, 0, 0, 255};
    colours.json_number = {3, 0, 0, 255};
    colours.json_literal = {4, 0, 0, 255};
    colours.json_punctuation = {5, 0, 0, 255};
    const std::string kinds = "?ksnlp";
    std::vector<Token> out;
    for (const w::ColorSpan& s : w::highlight_json(text, colours))
        out.push_back({s.start, s.end, kinds.at(s.color.r)});
    return out;
}

TEST(HighlightJson, EdgeCases) {
    struct Case {
        std::string name;
        std::string text;
        // Bytes count, not characters: the two non-ASCII characters before the digit take 2 and 3
        // bytes, so the 1 is [5,6). Whitespace and unknown words yield no token.
        std::vector<Token> expected;
    };
    // A string is a key when a colon follows its token after nothing but spaces or tabs. In
    // "\"k\"\n:" the token ends at 3, before the line feed, which stops the search, so it is a
    // string. In the last case the unterminated token takes in the line feed and also ends at 3;
    // the search starts behind it, passes the space and finds the colon at 4, which makes a key.
    const std::vector<Case> cases{
        {"empty text", "", {}},
        {"an object", R"({"a": 1})", {{0, 1, 'p'}, {1, 4, 'k'}, {4, 5, 'p'}, {6, 7, 'n'}, {7, 8, 'p'}}},
        {"a key before spaces and tabs", "\"k\" \t : true", {{0, 3, 'k'}, {6, 7, 'p'}, {8, 12, 'l'}}},
        {"a colon on the next line makes no key", "\"k\"\n:", {{0, 3, 's'}, {4, 5, 'p'}}},
        {"a string at the end of the text", "[\"v\"]", {{0, 1, 'p'}, {1, 4, 's'}, {4, 5, 'p'}}},
        {"an unterminated string runs to its line feed", "\"ab\n1", {{0, 4, 's'}, {4, 5, 'n'}}},
        {"an unterminated string at the end", "\"ab", {{0, 3, 's'}}},
        {"an escaped quote stays in the string", R"("a\"b" x)", {{0, 6, 's'}}},
        {"an escaped backslash ends before the quote", R"("a\\" 1)", {{0, 5, 's'}, {6, 7, 'n'}}},
        {"an escape never takes the line feed", "\"a\\\n2", {{0, 4, 's'}, {4, 5, 'n'}}},
        {"a backslash at the very end", "\"a\\", {{0, 3, 's'}}},
        {"a lone minus", "-", {{0, 1, 'n'}}},
        {"exponents and signs", "1e5 2.5E-3 1+2", {{0, 3, 'n'}, {4, 10, 'n'}, {11, 14, 'n'}}},
        {"truex colours its first four letters", "truex", {{0, 4, 'l'}}},
        {"false and null", "false null", {{0, 5, 'l'}, {6, 10, 'l'}}},
        {"nul at the end stays plain", "nul", {}},
        {"fals at the end stays plain", "[fals", {{0, 1, 'p'}}},
        {"non-ASCII outside strings is skipped",
         "\xC3\xA9\xE2\x82\xAC"
         "1",
         {{5, 6, 'n'}}},
        {"non-ASCII inside a string", "\"\xC3\xA9\"", {{0, 4, 's'}}},
        {"a key after an unterminated string looks past its line feed",
         "\"a\n :",
         {{0, 3, 'k'}, {4, 5, 'p'}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(tokens(c.text), c.expected);
    }
}

TEST(HighlightJson, TokensComeInOrderWithoutOverlapsAndStayOnTheirLine) {
    // The value of "b" has an escaped quote and no closing one, so it ends at its line feed and
    // "c" on the next line starts afresh as a key.
    const std::string text =
        "{\n  \"a\": [1, -2.5e3, true, null],\n  \"b\": \"x\\\"y\n  \"c\": {\"d\": \"{{v}}\"}\n}";
    const std::vector<Token> found = tokens(text);
    // With no tokens the loop would check nothing and the test would pass.
    ASSERT_FALSE(found.empty());
    for (std::size_t i = 0; i < found.size(); ++i) {
        SCOPED_TRACE(i);
        // No token is empty, which the length computed below also relies on: it takes one from end
        // - start, and that would wrap round at zero.
        EXPECT_LT(found[i].start, found[i].end);
        if (i > 0) {
            // Equal is allowed, since tokens may touch: in ["v"] the bracket ends at 1, where the
            // string starts.
            EXPECT_LE(found[i - 1].end, found[i].start);
        }
        // Only a string's own closing line feed may stand inside a token, as its last byte.
        const std::string inside = text.substr(found[i].start, found[i].end - found[i].start - 1);
        EXPECT_EQ(inside.find('\n'), std::string::npos);
    }
}

}  // namespace
}  // namespace tavelin::test_ui
