#pragma once

// UTF-8 stepping for the text widget and its layout. Text is kept byte-exact; a byte that
// starts no well-formed sequence counts as one character of its own, so every text, valid or
// not, has a caret position between any two characters.

#include <cstddef>
#include <string_view>

namespace tavelin::app::ui::widgets::utf8 {

struct Decoded {
    char32_t code_point = 0;  // U+FFFD for a byte that starts no well-formed sequence
    std::size_t length = 1;   // bytes taken, at least 1
};

// The character starting at `at` (below text.size()).
Decoded decode(std::string_view text, std::size_t at) noexcept;

// True when `at` is 0, the text's length, or the start of a character.
bool is_boundary(std::string_view text, std::size_t at) noexcept;

// The start of the character after / before the boundary `at` (clamped to the text).
std::size_t next(std::string_view text, std::size_t at) noexcept;
std::size_t prev(std::string_view text, std::size_t at) noexcept;

// The nearest boundary at or before `at`, clamped to the text length.
std::size_t floor_boundary(std::string_view text, std::size_t at) noexcept;

// The number of characters in text[0, at).
std::size_t char_count(std::string_view text, std::size_t at) noexcept;
// The byte offset after stepping `index` characters from the start; the length when the text
// has fewer.
std::size_t byte_of_char(std::string_view text, std::size_t index) noexcept;

}  // namespace tavelin::app::ui::widgets::utf8
