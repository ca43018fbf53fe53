#include "app/ui/toolkit/glyphs.hpp"

#include <cstdint>

namespace tavelin::app::ui::toolkit {

namespace {

constexpr char32_t replacement = U'\uFFFD';

// The code point of a well-formed four-byte sequence at `at`, else 0.
char32_t four_byte_at(std::string_view text, std::size_t at) {
    if (at + 4 > text.size()) return 0;
    const auto b = [&](std::size_t i) { return static_cast<std::uint8_t>(text[at + i]); };
    if (b(0) < 0xF0 || b(0) > 0xF4) return 0;
    for (std::size_t i = 1; i < 4; ++i) {
        if ((b(i) & 0xC0) != 0x80) return 0;
    }
    // Three bits come from the first byte and six from each of the rest: F0 9F 94 8D gives 0x1F000
    // + 0x500 + 0x0D, U+1F50D.
    const char32_t c = (static_cast<char32_t>(b(0) & 0x07) << 18) |
                       (static_cast<char32_t>(b(1) & 0x3F) << 12) |
                       (static_cast<char32_t>(b(2) & 0x3F) << 6) | static_cast<char32_t>(b(3) & 0x3F);
    // Drops overlong forms, which decode below 0x10000, and values past the end of Unicode, such
    // as F4 90 80 80.
    return c >= 0x10000 && c <= 0x10FFFF ? c : 0;
}

// U+FE0E and U+FE0F: EF B8 8E, EF B8 8F.
bool selector_at(std::string_view text, std::size_t at) {
    return at + 3 <= text.size() && static_cast<std::uint8_t>(text[at]) == 0xEF &&
           static_cast<std::uint8_t>(text[at + 1]) == 0xB8 &&
           (static_cast<std::uint8_t>(text[at + 2]) == 0x8E ||
            static_cast<std::uint8_t>(text[at + 2]) == 0x8F);
}

}  // namespace

// Does not check its argument, which must be at most 0x10FFFF. U+FFFD takes the three-byte branch
// and gives EF BF BD.
std::string utf8(char32_t c) {
    std::string out;
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
    return out;
}

bool needs_atlas_mapping(std::string_view text) noexcept {
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<std::uint8_t>(text[i]);
        // A quick test on the byte alone: a malformed sequence can also answer true, and
        // atlas_text then copies its bytes unchanged.
        if (byte >= 0xF0 || (byte == 0xEF && selector_at(text, i))) return true;
    }
    return false;
}

std::string atlas_text(std::string_view text) {
    if (!needs_atlas_mapping(text)) return std::string(text);
    std::string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        // Variation selectors are left out entirely, with nothing in their place.
        if (selector_at(text, i)) {
            i += 3;
            continue;
        }
        if (const char32_t c = four_byte_at(text, i); c != 0) {
            char32_t shown = replacement;
            for (const IconGlyph& icon : icon_glyphs) {
                if (icon.character == c) shown = icon.private_use;
            }
            out += utf8(shown);
            i += 4;
            continue;
        }
        // Shorter sequences pass through here one byte at a time.
        out += text[i];
        ++i;
    }
    return out;
}

// Not a full inverse of atlas_text: dropped selectors and characters that became U+FFFD do not
// come back.
std::string display_text(std::string_view text) {
    std::string out(text);
    for (const IconGlyph& icon : icon_glyphs) {
        const std::string from = utf8(icon.private_use);
        const std::string to = utf8(icon.character);
        // The search resumes after the inserted character, so replaced text is not scanned again.
        for (std::size_t at = out.find(from); at != std::string::npos; at = out.find(from, at + to.size())) {
            out.replace(at, from.size(), to);
        }
    }
    return out;
}

}  // namespace tavelin::app::ui::toolkit
