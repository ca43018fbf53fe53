// The coloured text layout: sections cut from span lists, rows wrapped at a width, hit-testing,
// and the row cache that wraps again only around a change.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/ui/widgets/text_layout.hpp"
#include "app/ui/widgets/utf8.hpp"

namespace tavelin::app::ui::widgets {

// GoogleTest finds this printer by argument-dependent lookup, so it must stay in the namespace of
// TextSection; moved into the test's own namespace, failures would print raw bytes. Of a colour
// only the red channel, and for the background also alpha, is printed.
void PrintTo(const TextSection& s, std::ostream* os) {
    *os << "[" << s.start << "," << s.end << ") fg " << int(s.colour.r) << " bg " << int(s.background.r)
        << "/" << int(s.background.a);
}
// Found the same way as the printer above. Offsets are bytes and the end is exclusive, so a row
// that holds nothing prints as [n,n).
void PrintTo(const TextRow& r, std::ostream* os) {
    *os << "[" << r.start << "," << r.end << ") w " << r.width;
}

}  // namespace tavelin::app::ui::widgets

namespace tavelin::test_ui {
namespace {

namespace w = app::ui::widgets;

// The colours below differ from one another in the red channel, the one PrintTo shows, so a
// failure message tells them apart: "fg 2" is green, "bg 9/100" is shade.
constexpr w::Rgba plain{0, 0, 0, 255};
constexpr w::Rgba red{1, 0, 0, 255};
constexpr w::Rgba green{2, 0, 0, 255};
constexpr w::Rgba blue{3, 0, 0, 255};
// The two backgrounds are partly transparent, which keeps them distinct from w::transparent and
// shows whether alpha comes through unchanged.
constexpr w::Rgba shade{9, 0, 0, 100};
constexpr w::Rgba dim{8, 0, 0, 50};

// Builds an expected section over bytes [a, b). Leaving out bg means that no background span
// covers the section.
w::TextSection sec(std::size_t a, std::size_t b, w::Rgba fg, w::Rgba bg = w::transparent) {
    return w::TextSection{a, b, fg, bg};
}

// The expected sections follow each other without a gap from 0 to the text's size. Neighbours of
// equal colour are not merged: with {0,4,red} and {1,3,green} in one list, the result is three red
// sections, [0,1), [1,3) and [3,4). A zero-length span at 1 likewise still leaves a boundary
// there.
TEST(TextLayout, SectionsFromCutPoints) {
    struct Case {
        std::string name;
        std::string text;
        // A list of lists, because precedence differs by level: a later list overrides an earlier
        // one, while inside one list the first span that covers a byte wins. The background is one
        // flat list in which the last covering span wins.
        std::vector<std::vector<w::ColorSpan>> foreground;
        std::vector<w::ColorSpan> background;
        std::vector<w::TextSection> expected;
    };
    const std::vector<Case> cases{
        {"empty text gives one empty section", "", {{{0, 3, red}}}, {}, {sec(0, 0, plain)}},
        {"no spans: one section", "abc", {}, {}, {sec(0, 3, plain)}},
        {"a span in the middle",
         "abcdef",
         {{{2, 4, red}}},
         {},
         {sec(0, 2, plain), sec(2, 4, red), sec(4, 6, plain)}},
        {"spans past the end are clamped", "abc", {{{1, 99, red}}}, {}, {sec(0, 1, plain), sec(1, 3, red)}},
        {"a later foreground list wins",
         "abcdef",
         {{{0, 6, red}}, {{2, 4, green}}},
         {},
         {sec(0, 2, red), sec(2, 4, green), sec(4, 6, red)}},
        {"the first span of one list wins inside it",
         "abcd",
         {{{0, 4, red}, {1, 3, green}}},
         {},
         {sec(0, 1, red), sec(1, 3, red), sec(3, 4, red)}},
        {"the last background wins",
         "abcd",
         {},
         {{0, 4, dim}, {1, 3, shade}},
         {sec(0, 1, plain, dim), sec(1, 3, plain, shade), sec(3, 4, plain, dim)}},
        {"foreground and background together",
         "abcd",
         {{{0, 2, blue}}},
         {{1, 4, shade}},
         {sec(0, 1, blue), sec(1, 2, blue, shade), sec(2, 4, plain, shade)}},
        // "é" is two bytes and "€" three: cuts inside them are dropped.
        {"cuts inside a UTF-8 character are dropped",
         "a\xC3\xA9\xE2\x82\xAC",
         {{{1, 3, red}, {4, 6, green}}},
         {},
         {sec(0, 1, plain), sec(1, 3, red), sec(3, 6, plain)}},
        {"spans out of order are sorted",
         "abcdef",
         {{{4, 6, red}, {0, 2, green}}},
         {},
         {sec(0, 2, green), sec(2, 4, plain), sec(4, 6, red)}},
        {"an empty span cuts nothing", "abc", {{{1, 1, red}}}, {}, {sec(0, 1, plain), sec(1, 3, plain)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // In the UTF-8 case "€" occupies bytes 3 to 5, so the cut at 4 is dropped. The section
        // [3,6) takes its colour from its start, byte 3, which {4,6,green} does not cover, and
        // stays plain.
        EXPECT_EQ(w::text_sections(c.text, plain, c.foreground, c.background), c.expected);
    }
}

// Every character is 10 wide, rows 20 high.
w::TextFont fixed() {
    // With no font object the fixed advance is the only measure, so the wrap tests need neither a
    // font atlas nor an ImGui context, and expected positions can be worked out by counting
    // characters.
    return w::TextFont{nullptr, 10.0f, 20.0f};
}

// Turns the byte ranges of the rows back into strings, so that a case reads as the text of each
// row. A line feed belongs to no row: "a\nb\n" gives "a", "b" and an empty last row.
std::vector<std::string> row_texts(const std::string& text, float width) {
    std::vector<std::string> out;
    for (const w::TextRow& r : w::wrap_rows(text, fixed(), width))
        out.push_back(text.substr(r.start, r.end - r.start));
    return out;
}

// A width of 50 holds five characters. "aa bb" fills it exactly, and the blank after it hangs past
// the edge instead of opening the next row, which gives "aa bb " and "cc". A row takes at least
// one character even at width 5, for otherwise wrapping could not advance.
TEST(TextLayout, WrapsAtTheWidth) {
    struct Case {
        std::string name;
        std::string text;
        float width;
        std::vector<std::string> rows;
    };
    const std::vector<Case> cases{
        {"empty text is one empty row", "", 100, {""}},
        {"no wrapping", "hello world", w::no_wrap, {"hello world"}},
        {"line feeds end rows", "a\nb\n", w::no_wrap, {"a", "b", ""}},
        {"breaks after the blank", "hello world", 60, {"hello ", "world"}},
        {"blanks hang at the row's end", "ab    cd", 30, {"ab    ", "cd"}},
        {"a word wider than the row is cut", "abcdefgh", 30, {"abc", "def", "gh"}},
        {"as many words as fit", "aa bb cc", 50, {"aa bb ", "cc"}},
        {"wraps inside each line", "aaaa bb\ncc", 50, {"aaaa ", "bb", "cc"}},
        // Three two-byte characters fit in 30; never is a row cut inside one.
        {"never inside a UTF-8 character",
         "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9",
         30,
         {"\xC3\xA9\xC3\xA9\xC3\xA9", "\xC3\xA9"}},
        {"a character above U+FFFF is one step",
         "\xF0\x9F\x98\x80\xF0\x9F\x98\x80",
         10,
         {"\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"}},
        {"a row narrower than a character holds one", "abc", 5, {"a", "b", "c"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(row_texts(c.text, c.width), c.rows);
    }
}

TEST(TextLayout, HitTestingAndCaretPoints) {
    const std::string text = "ab\xC3\xA9 cd\nxyz";  // "abé cd" then "xyz"
    // The bytes are a 0, b 1, é 2-3, blank 4, c 5, d 6, line feed 7 and xyz 8-10. Four characters
    // take 40 of the 45 offered and a fifth would need 50, so the rows are [0,5), [5,7) and
    // [8,11).
    const w::TextLayout layout = w::layout_text_job(text, fixed(), plain, {}, {}, 45.0f);
    ASSERT_EQ(layout.rows().size(), 3u);  // "abé " / "cd" / "xyz"
    struct Case {
        std::string name;
        float x, y;
        std::size_t byte;
    };
    // A point maps to the nearest character boundary, and an exact middle rounds forward: x 15 on
    // the last row is the middle of "y", so the answer is byte 10. Far right of the wrapped first
    // row the answer is 4, not 5, because byte 5 belongs to the start of the next row.
    const std::vector<Case> cases{
        {"left edge", 0, 5, 0},
        {"before the middle of a character", 4, 5, 0},
        {"past the middle of a character", 6, 5, 1},
        {"over the two-byte character rounds to its end", 26, 5, 4},
        {"above the text is the first row", 12, -30, 1},
        {"past a wrapped row stays before its last character", 200, 5, 4},
        {"past a row ended by a line feed is its end", 200, 25, 7},
        {"below the text is the last row", 15, 500, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(layout.byte_at({c.x, c.y}), c.byte);
    }
    // The same point gives byte 4 but character 3, since "é" counts once here and twice in
    // byte_at.
    EXPECT_EQ(layout.char_at({26, 5}), 3u);
    EXPECT_EQ(layout.caret_point(4).x, 30.0f);
    EXPECT_EQ(layout.caret_point(5).y, 20.0f);  // the caret at a wrap shows on the next row
    EXPECT_EQ(layout.caret_point(10).x, 20.0f);
    EXPECT_EQ(layout.caret_point(10).y, 40.0f);
    EXPECT_EQ(layout.height(), 60.0f);
    // The widest row sets the width: "abé " with its closing blank is 40, below the 45 offered for
    // wrapping.
    EXPECT_EQ(layout.width(), 40.0f);
}

// A fresh wrap_rows call is the reference throughout. The edits build on one another in one text
// and one cache, so a row left stale by an early edit would also show in later comparisons.
TEST(TextLayout, RowCacheMatchesAFreshWrapAfterEveryEdit) {
    std::string text;
    for (int i = 0; i < 40; ++i) text += "{\"key\": \"value " + std::to_string(i) + " with words\"},\n";
    w::RowCache cache;
    // Twelve characters a row, so that every generated line wraps into several rows and an edit in
    // one line shifts the offsets of many rows after it.
    const float width = 120.0f;
    EXPECT_EQ(cache.rows(text, fixed(), width), w::wrap_rows(text, fixed(), width));
    struct Edit {
        std::string name;
        std::size_t at;
        std::size_t remove;
        std::string insert;
    };
    // The order matters: the line feed removed at 200 is the one inserted just before, and "z"
    // lands on the last line only because a line feed was appended first.
    const std::vector<Edit> edits{
        {"type in the middle of a line", 300, 0, "x"},
        {"type a long word", 305, 0, "abcdefghijklmnopqrstuvwxyz"},
        {"insert a line feed", 200, 0, "\n"},
        {"remove a line feed", 200, 1, ""},
        {"remove across lines", 100, 80, ""},
        {"type at the very start", 0, 0, "["},
        {"type at the very end", std::string::npos, 0, "]"},
        {"append a line feed at the end", std::string::npos, 0, "\n"},
        {"type on the new last line", std::string::npos, 0, "z"},
        {"insert multi-byte characters", 50, 0, "\xC3\xA9\xE2\x82\xAC"},
        {"empty the text", 0, std::string::npos, ""},
    };
    for (const Edit& e : edits) {
        SCOPED_TRACE(e.name);
        // npos stands for the end of the text as a position and for the whole remainder as a
        // count. Clamping both turns the last edit into the removal of everything from 0.
        const std::size_t at = std::min(e.at, text.size());
        text.replace(at, std::min(e.remove, text.size() - at), e.insert);
        EXPECT_EQ(cache.rows(text, fixed(), width), w::wrap_rows(text, fixed(), width));
    }
    // A new width or font wraps afresh.
    EXPECT_EQ(cache.rows(text, fixed(), 60.0f), w::wrap_rows(text, fixed(), 60.0f));
}

TEST(TextLayout, Utf8Steps) {
    // The literal is split before "b" because a hex escape takes as many hex digits as follow, and
    // "\x82b" would be read as one number. The bytes are a 0, é 1-2, the emoji 3-6, the broken
    // pair 7 and 8, and b 9.
    const std::string text =
        "a\xC3\xA9\xF0\x9F\x98\x80\xE2\x82"
        "b";  // a é 😀, a broken "€", b
    struct Case {
        std::size_t at;
        bool boundary;
    };
    // The size of the text, 10, is a boundary too. So are 7 and 8, as a truncated sequence is not
    // treated as one character.
    for (const Case& c : std::vector<Case>{{0, true},
                                           {1, true},
                                           {2, false},
                                           {3, true},
                                           {4, false},
                                           {6, false},
                                           {7, true},
                                           {8, true},
                                           {9, true},
                                           {10, true}}) {
        SCOPED_TRACE(c.at);
        EXPECT_EQ(w::utf8::is_boundary(text, c.at), c.boundary);
    }
    EXPECT_EQ(w::utf8::next(text, 3), 7u);
    EXPECT_EQ(w::utf8::prev(text, 7), 3u);
    EXPECT_EQ(w::utf8::prev(text, 9), 8u);  // each byte of a broken sequence is a character
    // The six are a, é, the emoji, two stray bytes and b. Three characters precede byte 7, as the
    // next check confirms, and an index past the last character is held at the text's size.
    EXPECT_EQ(w::utf8::char_count(text, text.size()), 6u);
    EXPECT_EQ(w::utf8::byte_of_char(text, 3), 7u);
    EXPECT_EQ(w::utf8::byte_of_char(text, 99), text.size());
}

}  // namespace
}  // namespace tavelin::test_ui
