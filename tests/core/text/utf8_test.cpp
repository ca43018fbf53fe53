#include "core/text/utf8.hpp"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace tavelin::text {
namespace {

using namespace std::string_view_literals;

TEST(TextUtf8, Validity) {
    struct Case {
        std::string_view text;
        bool valid;
    };
    const Case cases[] = {
        {""sv, true},
        {"plain ascii"sv, true},
        {"a\0b"sv, true},
        {"\xC3\xA9"sv, true},          // U+00E9
        {"\xE2\x82\xAC"sv, true},      // U+20AC
        {"\xF0\x9F\x98\x80"sv, true},  // U+1F600
        {"\xF4\x8F\xBF\xBF"sv, true},  // U+10FFFF, the last scalar value
        {"\xED\x9F\xBF"sv, true},      // U+D7FF, just below the surrogates
        {"\xEE\x80\x80"sv, true},      // U+E000, just above them
        {"\xEF\xBB\xBF"sv, true},      // the byte-order mark is a character like any other
        // Overlong forms.
        {"\xC0\x80"sv, false},
        {"\xC1\xBF"sv, false},
        {"\xE0\x80\x80"sv, false},
        {"\xE0\x9F\xBF"sv, false},
        {"\xF0\x80\x80\x80"sv, false},
        {"\xF0\x8F\xBF\xBF"sv, false},
        // Surrogates.
        {"\xED\xA0\x80"sv, false},
        {"\xED\xBF\xBF"sv, false},
        // Past U+10FFFF, and lead bytes that no form uses.
        {"\xF4\x90\x80\x80"sv, false},
        {"\xF5\x80\x80\x80"sv, false},
        {"\xF8\x88\x80\x80\x80"sv, false},
        {"\xFE"sv, false},
        {"\xFF"sv, false},
        // Truncated sequences, at the end and in the middle.
        {"\xC3"sv, false},
        {"\xE2\x82"sv, false},
        {"\xF0\x9F\x98"sv, false},
        {"a\xE2\x82"sv, false},
        {"\xE2\x82z"sv, false},
        // Continuation bytes out of place.
        {"\x80"sv, false},
        {"a\xBF"sv, false},
        {"\xC3\x28"sv, false},
        {"\xF0\x9F\x98\x80\x80"sv, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(std::string(c.text)));
        EXPECT_EQ(is_valid_utf8(c.text), c.valid);
    }
}

TEST(TextUtf8, DecodeAtGivesCodePointAndLength) {
    const std::string_view text = "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80"sv;
    const Decoded expected[] = {{U'a', 1, true}, {0xE9, 2, true}, {0x20AC, 3, true}, {0x1F600, 4, true}};
    std::size_t pos = 0;
    for (const Decoded& e : expected) {
        SCOPED_TRACE(pos);
        Decoded d = decode_at(text, pos);
        EXPECT_EQ(d.code_point, e.code_point);
        EXPECT_EQ(d.length, e.length);
        EXPECT_TRUE(d.valid);
        pos += d.length;
    }
    EXPECT_EQ(pos, text.size());
}

TEST(TextUtf8, DecodeAtInvalidStepsOneByte) {
    // Scanners rely on this to make progress over arbitrary bytes.
    const std::string_view cases[] = {
        "\x80"sv,     "\xC0\x80"sv,     "\xED\xA0\x80"sv, "\xF4\x90\x80\x80"sv,
        "\xE2\x82"sv, "\xF0\x9F\x98"sv, "\xFF"sv,
    };
    for (std::string_view text : cases) {
        SCOPED_TRACE(::testing::PrintToString(std::string(text)));
        Decoded d = decode_at(text, 0);
        EXPECT_FALSE(d.valid);
        EXPECT_EQ(d.length, 1u);
    }
}

TEST(TextUtf8, AppendEncodesEveryLength) {
    struct Case {
        char32_t code_point;
        std::string_view bytes;
    };
    const Case cases[] = {
        {0x00, "\0"sv},
        {0x7F, "\x7F"sv},
        {0x80, "\xC2\x80"sv},
        {0x7FF, "\xDF\xBF"sv},
        {0x800, "\xE0\xA0\x80"sv},
        {0xFEFF, "\xEF\xBB\xBF"sv},
        {0xFFFF, "\xEF\xBF\xBF"sv},
        {0x10000, "\xF0\x90\x80\x80"sv},
        {0x10FFFF, "\xF4\x8F\xBF\xBF"sv},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<unsigned>(c.code_point));
        std::string out = "x";
        append_utf8(out, c.code_point);
        EXPECT_EQ(out, "x" + std::string(c.bytes));
        Decoded d = decode_at(out, 1);
        EXPECT_TRUE(d.valid);
        EXPECT_EQ(d.code_point, c.code_point);
        EXPECT_EQ(d.length, c.bytes.size());
    }
}

TEST(TextUtf8, LossyReplacesEachMaximalInvalidSubpartOnce) {
    // A truncated sequence is one subpart however long its start; a byte that can
    // start or continue nothing here is one on its own.
    struct Case {
        std::string_view bytes;
        std::string_view text;
    };
    const Case cases[] = {
        {"caf\xC3\xA9"sv, "caf\xC3\xA9"sv},
        {"a\xFF"
         "b"sv,
         "a\uFFFDb"sv},
        {"\xE2\x82"sv, "\uFFFD"sv},  // truncated at the end: one, not one per byte
        {"\xF0\x9F\x98z"sv, "\uFFFDz"sv},
        {"\xE2\x82\xE2\x82\xAC"sv, "\uFFFD\u20AC"sv},
        {"\xC0\x80"sv, "\uFFFD\uFFFD"sv},  // overlong: C0 starts no sequence
        {"\xE0\x80\x80"sv, "\uFFFD\uFFFD\uFFFD"sv},
        {"\xED\xA0\x80"sv, "\uFFFD\uFFFD\uFFFD"sv},  // a surrogate
        {"\xF4\x90\x80\x80"sv, "\uFFFD\uFFFD\uFFFD\uFFFD"sv},
        {"\xF8\x88\x80\x80\x80"sv, "\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD"sv},
        {"\x80\xBF"sv, "\uFFFD\uFFFD"sv},
        {"\xF0\x9F\x98\x80\x80"sv, "\U0001F600\uFFFD"sv},
        {"a\0\xC3"sv, "a\0\uFFFD"sv},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(std::string(c.bytes)));
        EXPECT_EQ(to_utf8_lossy(c.bytes), c.text);
    }
}

}  // namespace
}  // namespace tavelin::text
