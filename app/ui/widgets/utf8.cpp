#include "app/ui/widgets/utf8.hpp"

#include <algorithm>
#include <cstdint>

namespace tavelin::app::ui::widgets::utf8 {

namespace {

constexpr char32_t replacement = U'\uFFFD';

std::uint8_t byte(std::string_view text, std::size_t at) {
    return static_cast<std::uint8_t>(text[at]);
}

bool continuation(std::uint8_t b) {
    return (b & 0xC0) == 0x80;
}

}  // namespace

Decoded decode(std::string_view text, std::size_t at) noexcept {
    const std::uint8_t b0 = byte(text, at);
    if (b0 < 0x80) return Decoded{b0, 1};
    std::size_t length = 0;
    char32_t c = 0;
    char32_t min = 0;
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        length = 2;
        c = b0 & 0x1F;
        min = 0x80;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        length = 3;
        c = b0 & 0x0F;
        min = 0x800;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        length = 4;
        c = b0 & 0x07;
        min = 0x10000;
    } else {
        return Decoded{replacement, 1};
    }
    if (at + length > text.size()) return Decoded{replacement, 1};
    for (std::size_t k = 1; k < length; ++k) {
        const std::uint8_t b = byte(text, at + k);
        if (!continuation(b)) return Decoded{replacement, 1};
        c = (c << 6) | (b & 0x3F);
    }
    // Overlong forms, surrogates and values past U+10FFFF are no characters.
    if (c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return Decoded{replacement, 1};
    return Decoded{c, length};
}

bool is_boundary(std::string_view text, std::size_t at) noexcept {
    if (at == 0 || at >= text.size()) return true;
    if (!continuation(byte(text, at))) return true;
    // Inside when a well-formed sequence that starts up to three bytes back covers `at`.
    for (std::size_t back = 1; back <= 3 && back <= at; ++back) {
        const std::size_t start = at - back;
        if (!continuation(byte(text, start))) return decode(text, start).length <= back;
    }
    return true;
}

std::size_t next(std::string_view text, std::size_t at) noexcept {
    if (at >= text.size()) return text.size();
    return at + decode(text, at).length;
}

std::size_t prev(std::string_view text, std::size_t at) noexcept {
    at = std::min(at, text.size());
    if (at == 0) return 0;
    std::size_t p = at - 1;
    while (p > 0 && !is_boundary(text, p)) --p;
    return p;
}

std::size_t floor_boundary(std::string_view text, std::size_t at) noexcept {
    at = std::min(at, text.size());
    while (at > 0 && !is_boundary(text, at)) --at;
    return at;
}

std::size_t char_count(std::string_view text, std::size_t at) noexcept {
    at = std::min(at, text.size());
    std::size_t count = 0;
    for (std::size_t i = 0; i < at; i = next(text, i)) ++count;
    return count;
}

std::size_t byte_of_char(std::string_view text, std::size_t index) noexcept {
    std::size_t i = 0;
    for (std::size_t k = 0; k < index && i < text.size(); ++k) i = next(text, i);
    return i;
}

}  // namespace tavelin::app::ui::widgets::utf8
