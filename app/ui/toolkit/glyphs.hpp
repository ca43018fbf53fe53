#pragma once

// Characters and the atlas. Debian's build of the toolkit holds characters in 16 bits, so the
// few pictographs the UI uses above U+FFFF (📁 📄 🔍 👁 🙈) go through one mapping to private-use
// code points, whose glyphs the font builder rasterises from Symbola. Anything else that the
// atlas lacks draws as U+FFFD.

#include <array>
#include <string>
#include <string_view>

namespace tavelin::app::ui::toolkit {

struct IconGlyph {
    char32_t character;    // as the UI's texts write it
    char16_t private_use;  // as the atlas holds it
};

inline constexpr std::array<IconGlyph, 5> icon_glyphs{{
    {U'\U0001F4C1', u'\uE000'},  // 📁
    {U'\U0001F4C4', u'\uE001'},  // 📄
    {U'\U0001F50D', u'\uE002'},  // 🔍
    {U'\U0001F441', u'\uE003'},  // 👁
    {U'\U0001F648', u'\uE004'},  // 🙈
}};

// Symbola's glyphs for these replace DejaVu's (or fill its gaps).
inline constexpr std::array<char32_t, 3> symbola_symbols{U'\u23F3', U'\u27F3', U'\u26A0'};  // ⏳ ⟳ ⚠

// Every character that the UI's own texts use besides printable ASCII.
inline constexpr std::u32string_view ui_symbols =
    U"\u2026\u00D7\u2022\u201C\u201D\u2014\u23F3\u27F3\u26A0"
    U"\U0001F4C1\U0001F4C4\U0001F50D\U0001F441\U0001F648";

// The text as the atlas draws it: the icons above become their private-use code points, any
// other character above U+FFFF becomes U+FFFD, and emoji variation selectors (U+FE0E, U+FE0F)
// are dropped. Text without such characters comes back unchanged.
std::string atlas_text(std::string_view utf8);
// Whether atlas_text would change anything: a quick scan for four-byte sequences and selectors.
bool needs_atlas_mapping(std::string_view utf8) noexcept;
// The reverse for the icons, so that a recorded text reads as the UI wrote it.
std::string display_text(std::string_view atlas);

// UTF-8 of one code point.
std::string utf8(char32_t character);

}  // namespace tavelin::app::ui::toolkit
