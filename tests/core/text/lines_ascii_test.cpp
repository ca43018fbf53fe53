#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "core/text/ascii.hpp"
#include "core/text/lines.hpp"
#include "core/text/unicode.hpp"

namespace tavelin::text {
namespace {

TEST(TextLines, ContentAndEnding) {
    struct Case {
        std::string_view line;
        std::string_view content;
        std::string_view ending;
    };
    const Case cases[] = {
        {"", "", ""},
        {"a", "a", ""},
        {"\n", "", "\n"},
        {"\r\n", "", "\r\n"},
        {"a\n", "a", "\n"},
        {"a\r\n", "a", "\r\n"},
        // A "\r" ends nothing on its own, and only one goes with the "\n".
        {"a\r", "a\r", ""},
        {"a\rb", "a\rb", ""},
        {"a\r\r\n", "a\r", "\r\n"},
        {"a \t\n", "a \t", "\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(std::string(c.line)));
        EXPECT_EQ(line_content(c.line), c.content);
        EXPECT_EQ(line_ending(c.line), c.ending);
    }
}

TEST(TextAscii, CaseInsensitiveEqualityFoldsOnlyLetters) {
    struct Case {
        std::string_view a;
        std::string_view b;
        bool equal;
    };
    const Case cases[] = {
        {"Content-Type", "content-type", true},
        {"ACCEPT", "accept", true},
        {"", "", true},
        {"a", "ab", false},
        // A fold by setting bit 0x20 would wrongly match these pairs.
        {"@", "`", false},
        {"[", "{", false},
        {"^", "~", false},
        {"\xC3\x89", "\xC3\xA9", false},  // É / é: only ASCII is folded
        {"K", "\xE2\x84\xAA", false},     // Kelvin sign
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(std::string(c.a)) + " vs " +
                     ::testing::PrintToString(std::string(c.b)));
        EXPECT_EQ(equals_ignore_ascii_case(c.a, c.b), c.equal);
        EXPECT_EQ(equals_ignore_ascii_case(c.b, c.a), c.equal);
    }
    EXPECT_TRUE(starts_with_ignore_ascii_case("Multipart/Form-Data", "multipart/"));
    EXPECT_FALSE(starts_with_ignore_ascii_case("multi", "multipart/"));
    EXPECT_EQ(to_ascii_lower("AbC-\xC3\x89@["), "abc-\xC3\x89@[");
}

TEST(TextUnicode, AlphanumericIsAlphabeticPropertyOrNumber) {
    const char32_t yes[] = {
        U'a',   U'Z', U'0', U'9',
        0x00E9,  // é
        0x4E00,  // CJK ideograph
        0x0663,  // Arabic-Indic digit three (Nd)
        0x216B,  // Roman numeral twelve (Nl)
        0x00BD,  // vulgar fraction one half (No)
        0x00B2,  // superscript two (No)
        0x0345,  // combining ypogegrammeni: Alphabetic although a mark
    };
    const char32_t no[] = {U'_', U'-', U'.', U' ', U'$', U'/', 0x00A0, 0x20AC, 0x0301, 0xFEFF, 0x3000};
    for (char32_t c : yes) EXPECT_TRUE(is_alphanumeric(c)) << std::hex << static_cast<unsigned>(c);
    for (char32_t c : no) EXPECT_FALSE(is_alphanumeric(c)) << std::hex << static_cast<unsigned>(c);
}

}  // namespace
}  // namespace tavelin::text
