/*
 * Finds, trims and splits at Unicode white space in UTF-8 text. Everything rests on
 * white_space_at, which returns the byte length of the white space at a position, or 0. The
 * trimmed texts and words are views into the caller's buffer, which must outlive them.
 */
#include "core/text/whitespace.hpp"

#include "core/text/utf8.hpp"

namespace tavelin::text {

bool is_white_space(char32_t cp) noexcept {
    return (cp >= 0x09 && cp <= 0x0D) || cp == 0x20 || cp == 0x85 || cp == 0xA0 || cp == 0x1680 ||
           (cp >= 0x2000 && cp <= 0x200A) || cp == 0x2028 || cp == 0x2029 || cp == 0x202F || cp == 0x205F ||
           cp == 0x3000;
}

std::size_t white_space_at(std::string_view text, std::size_t pos) noexcept {
    // The 0 at the end of the text is what stops the loops in trim_start and split_white_space.
    if (pos >= text.size()) return 0;
    const auto lead = static_cast<unsigned char>(text[pos]);
    if (lead < 0x80U) return (lead == 0x20U || (lead >= 0x09U && lead <= 0x0DU)) ? 1 : 0;
    // Every non-ASCII white-space character starts with one of these bytes.
    if (lead != 0xC2U && lead != 0xE1U && lead != 0xE2U && lead != 0xE3U) return 0;
    const Decoded d = decode_at(text, pos);
    return d.valid && is_white_space(d.code_point) ? d.length : 0;
}

std::size_t white_space_before(std::string_view text, std::size_t end) noexcept {
    // White space takes at most 3 bytes in UTF-8. The length found must reach `end` exactly: for
    // U+00A0 (C2 A0), the try at A0 gives 0 and the one at C2 gives 2.
    for (std::size_t length = 1; length <= 3 && length <= end; ++length) {
        if (white_space_at(text, end - length) == length) return length;
    }
    return 0;
}

std::string_view trim_start(std::string_view text) noexcept {
    std::size_t pos = 0;
    while (const std::size_t n = white_space_at(text, pos)) pos += n;
    return text.substr(pos);
}

std::string_view trim_end(std::string_view text) noexcept {
    std::size_t end = text.size();
    while (const std::size_t n = white_space_before(text, end)) end -= n;
    return text.substr(0, end);
}

std::string_view trim(std::string_view text) noexcept {
    return trim_end(trim_start(text));
}

bool is_blank(std::string_view text) noexcept {
    return trim_start(text).empty();
}

bool starts_with_white_space(std::string_view text) noexcept {
    return white_space_at(text, 0) != 0;
}

std::vector<std::string_view> split_white_space(std::string_view text) {
    std::vector<std::string_view> words;
    std::size_t pos = 0;
    while (pos < text.size()) {
        while (const std::size_t n = white_space_at(text, pos)) pos += n;
        // The word then grows byte by byte, which is fine because no continuation byte counts as
        // white space. After trailing white space start equals the text size, and no empty word is
        // added.
        const std::size_t start = pos;
        while (pos < text.size() && white_space_at(text, pos) == 0) ++pos;
        if (pos > start) words.push_back(text.substr(start, pos - start));
    }
    return words;
}

}  // namespace tavelin::text
