#pragma once

#include <string_view>

namespace tavelin::text {

// The content of a line: without its final "\n" and one "\r" right before it.
// A lone "\r" that ends no "\n" stays part of the content.
constexpr std::string_view line_content(std::string_view line) noexcept {
    if (!line.ends_with('\n')) return line;
    line.remove_suffix(1);
    if (line.ends_with('\r')) line.remove_suffix(1);
    return line;
}

// The line ending of a line: "\r\n", "\n" or nothing.
constexpr std::string_view line_ending(std::string_view line) noexcept {
    return line.substr(line_content(line).size());
}

// UTF-8 byte-order mark; request files saved by some editors begin with it.
inline constexpr std::string_view byte_order_mark = "\xEF\xBB\xBF";

}  // namespace tavelin::text
