#include "core/text/whitespace.hpp"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace tavelin::text {
namespace {

// The Unicode White_Space set, listed out so that a range written one past its
// end (or a missing singleton) shows up here.
constexpr char32_t kWhiteSpace[] = {
    0x0009, 0x000A, 0x000B, 0x000C, 0x000D, 0x0020, 0x0085, 0x00A0, 0x1680, 0x2000, 0x2001, 0x2002, 0x2003,
    0x2004, 0x2005, 0x2006, 0x2007, 0x2008, 0x2009, 0x200A, 0x2028, 0x2029, 0x202F, 0x205F, 0x3000,
};

// Neighbours of every range, and the characters that other libraries wrongly
// count as space: the byte-order mark / zero-width no-break space, the zero-width
// space and the Mongolian vowel separator (white space in old Unicode versions).
constexpr char32_t kNotWhiteSpace[] = {
    0x0000, 0x0008, 0x000E, 0x001C, 0x001F, 0x0021, 0x0084, 0x0086,   0x009F, 0x00A1,
    0x167F, 0x1681, 0x180E, 0x1FFF, 0x200B, 0x200C, 0x200D, 0x2027,   0x202A, 0x202E,
    0x2030, 0x205E, 0x2060, 0x2FFF, 0x3001, 0xFEFF, 0xFFFD, 0x10FFFF,
};

TEST(TextWhiteSpace, ExactlyTheListedCodePoints) {
    for (char32_t c : kWhiteSpace) {
        EXPECT_TRUE(is_white_space(c)) << std::hex << "U+" << static_cast<unsigned>(c);
    }
    for (char32_t c : kNotWhiteSpace) {
        EXPECT_FALSE(is_white_space(c)) << std::hex << "U+" << static_cast<unsigned>(c);
    }
}

TEST(TextWhiteSpace, WholeSetAgainstEveryCodePointBelowU3001) {
    // Catches a stray extra member anywhere in the ranges that hold the set.
    int count = 0;
    for (char32_t c = 0; c <= 0x3000; ++c) count += is_white_space(c) ? 1 : 0;
    EXPECT_EQ(count, static_cast<int>(std::size(kWhiteSpace)));
}

TEST(TextWhiteSpace, LengthOfEncodedCharacterAtAndBefore) {
    struct Case {
        std::string_view text;
        std::size_t pos;  // for white_space_at; white_space_before looks at text.size()
        std::size_t at;
        std::size_t before;
    };
    const Case cases[] = {
        {" ", 0, 1, 1},
        {"\t", 0, 1, 1},
        {"\u0085", 0, 2, 2},
        {"\u00A0", 0, 2, 2},
        {"\u3000", 0, 3, 3},
        {"a\u2029", 1, 3, 3},
        {"a", 0, 0, 0},
        {"\uFEFF", 0, 0, 0},
        // Lone bytes of the encoded forms are no white space: not Latin-1.
        {"\x85", 0, 0, 0},
        {"\xA0", 0, 0, 0},
        {"a\xC2", 1, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(std::string(c.text)));
        EXPECT_EQ(white_space_at(c.text, c.pos), c.at);
        EXPECT_EQ(white_space_before(c.text, c.text.size()), c.before);
    }
}

TEST(TextWhiteSpace, Trim) {
    struct Case {
        std::string_view text;
        std::string_view start;  // trim_start
        std::string_view end;    // trim_end
        std::string_view both;   // trim
    };
    const Case cases[] = {
        {"", "", "", ""},
        {"   ", "", "", ""},
        {"a", "a", "a", "a"},
        {" a b ", "a b ", " a b", "a b"},
        {"\t\r\n a \r\n", "a \r\n", "\t\r\n a", "a"},
        {"\u3000\u00A0x\u2028\u0085", "x\u2028\u0085", "\u3000\u00A0x", "x"},
        {"\u200Bx\u200B", "\u200Bx\u200B", "\u200Bx\u200B", "\u200Bx\u200B"},
        {"\uFEFF x \uFEFF", "\uFEFF x \uFEFF", "\uFEFF x \uFEFF", "\uFEFF x \uFEFF"},
        {"\u180Ex", "\u180Ex", "\u180Ex", "\u180Ex"},
        // Invalid bytes are kept, and a continuation byte 0x85 or 0xA0 is no space.
        {"\x85x\xA0", "\x85x\xA0", "\x85x\xA0", "\x85x\xA0"},
        {" \xFF ", "\xFF ", " \xFF", "\xFF"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(std::string(c.text)));
        EXPECT_EQ(trim_start(c.text), c.start);
        EXPECT_EQ(trim_end(c.text), c.end);
        EXPECT_EQ(trim(c.text), c.both);
        EXPECT_EQ(is_blank(c.text), c.both.empty());
    }
}

TEST(TextWhiteSpace, StartsWithWhiteSpace) {
    EXPECT_TRUE(starts_with_white_space(" a"));
    EXPECT_TRUE(starts_with_white_space("\u3000a"));
    EXPECT_FALSE(starts_with_white_space("a "));
    EXPECT_FALSE(starts_with_white_space(""));
    EXPECT_FALSE(starts_with_white_space("\uFEFF a"));
}

TEST(TextWhiteSpace, SplitIntoWords) {
    struct Case {
        std::string_view text;
        std::vector<std::string_view> words;
    };
    const std::vector<Case> cases = {
        {"", {}},
        {" \t ", {}},
        {"a", {"a"}},
        {"  GET \t http://x  HTTP/1.1 ", {"GET", "http://x", "HTTP/1.1"}},
        {"a\u3000b\u00A0c\u2009d", {"a", "b", "c", "d"}},
        {"a\uFEFFb \u200Bc", {"a\uFEFFb", "\u200Bc"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(std::string(c.text)));
        EXPECT_EQ(split_white_space(c.text), c.words);
    }
}

}  // namespace
}  // namespace tavelin::text
