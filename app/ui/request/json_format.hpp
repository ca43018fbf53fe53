#pragma once

// "Format" of a JSON body: the text re-indented without changing what it says. Its tokens are
// kept byte for byte (numbers as written, escapes as written, a key named twice still twice), so
// that the request sends the same data after formatting. Pure; any thread.

#include <expected>
#include <string>
#include <string_view>

namespace tavelin::app::ui::request {

// Two spaces per level, one member or element per line, ": " after keys, "{}" and "[]" when
// empty, no line end after the last line. "Not valid JSON: {}" with the reader's message when the
// text is not exactly one JSON value.
std::expected<std::string, std::string> format_json(std::string_view text);

}  // namespace tavelin::app::ui::request
