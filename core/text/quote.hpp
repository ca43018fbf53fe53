#pragma once

// Texts as they appear in debug text and log lines: between double quotes, with `"` and
// `\` escaped and control characters and bytes that are not UTF-8 written as escapes, so
// that nothing a file or a server sent can break or forge a log line.

#include <string>
#include <string_view>

namespace tavelin::text {

// \" \\ \n \r \t \0, other control characters as \u{1b}, stray bytes as \xff.
void append_quoted(std::string& out, std::string_view text);

}  // namespace tavelin::text
