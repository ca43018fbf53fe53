#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

namespace tavelin::text {

// White space is exactly the Unicode White_Space set:
// U+0009..U+000D, U+0020, U+0085, U+00A0, U+1680, U+2000..U+200A, U+2028,
// U+2029, U+202F, U+205F, U+3000. A byte-order mark is not white space.
bool is_white_space(char32_t code_point) noexcept;

// Length in bytes of the white-space character that starts at `pos`, or 0.
std::size_t white_space_at(std::string_view text, std::size_t pos) noexcept;

// Length in bytes of the white-space character that ends just before `end`, or 0.
std::size_t white_space_before(std::string_view text, std::size_t end) noexcept;

std::string_view trim_start(std::string_view text) noexcept;
std::string_view trim_end(std::string_view text) noexcept;
std::string_view trim(std::string_view text) noexcept;

// True when the text is empty after trimming.
bool is_blank(std::string_view text) noexcept;

bool starts_with_white_space(std::string_view text) noexcept;

// Words separated by runs of white space; never yields an empty word.
std::vector<std::string_view> split_white_space(std::string_view text);

}  // namespace tavelin::text
