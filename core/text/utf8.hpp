#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace tavelin::text {

// One decoded character: its code point and how many bytes it took. A byte that
// starts no valid sequence decodes as itself with length 1 and `valid` false, so
// scanners can always make progress over arbitrary bytes.
struct Decoded {
    char32_t code_point = 0;
    std::size_t length = 0;
    bool valid = false;
};

// Decodes the character that starts at `pos` (which must be < text.size()).
// Rejects overlong forms, surrogates and code points past U+10FFFF.
Decoded decode_at(std::string_view text, std::size_t pos) noexcept;

// True when the whole text is well-formed UTF-8.
bool is_valid_utf8(std::string_view text) noexcept;

// The text with each maximal invalid subpart (the longest start of a well-formed
// sequence, or else a single byte) replaced by one U+FFFD, as Unicode recommends;
// "\xE2\x82" gives one U+FFFD, "\xC0\x80" two.
std::string to_utf8_lossy(std::string_view text);

// Appends the UTF-8 form of a code point (which must be a scalar value).
void append_utf8(std::string& out, char32_t code_point);

}  // namespace tavelin::text
