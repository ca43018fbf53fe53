#pragma once

// The one spelling of a JSON string that every writer of the module uses, so that the
// value writers and the pretty printer of body text escape alike.

#include <string>
#include <string_view>

namespace tavelin::json::detail {

// Appends `s` as a JSON string: quotation mark and backslash escaped, U+0008, U+0009,
// U+000A, U+000C and U+000D as \b \t \n \f \r, every other character below U+0020 as
// \u00xx with lower-case digits, everything else as it is.
void write_string(std::string& out, std::string_view s);

// A line end, then two blanks per level of `indent`.
void write_newline(std::string& out, int indent);

}  // namespace tavelin::json::detail
