#pragma once

// Recognisers for the pieces of one request-file line. Each looks at its line
// only and gives its result or nothing; nothing means the line is not of that kind.

#include <optional>
#include <string_view>

#include "core/httpfile/model.hpp"
#include "core/time/duration.hpp"

namespace tavelin::httpfile::lexer {

// Borrowed form of a recognised pair; views into the argument.
struct NameValueView {
    std::string_view name;
    std::string_view value;
    NameValue owned() const { return {std::string(name), std::string(value)}; }
};

// `text` is a line's content (or the rest of a commented-out line): "name: value".
std::optional<NameValueView> scan_header(std::string_view text) noexcept;
// `line` is a whole line, with or without its ending: "# name: value".
std::optional<NameValueView> scan_disabled_header(std::string_view line) noexcept;
// "# @name value", "// @name=value".
std::optional<NameValueView> scan_directive(std::string_view line) noexcept;
// "@name = value".
std::optional<NameValueView> scan_variable(std::string_view line);

std::optional<NameValue> header_line(std::string_view text);
std::optional<NameValue> disabled_header_line(std::string_view line);
std::optional<NameValue> directive_line(std::string_view line);
std::optional<NameValue> variable_line(std::string_view line);

// "30", "30 s", "2min", "1500ms". Counts whose seconds overflow 64 bits give nothing.
std::optional<Duration> duration(std::string_view value) noexcept;

// Length of the comment marker ("//" or "#") at the start of the text, or 0.
std::size_t comment_marker_length(std::string_view text) noexcept;

}  // namespace tavelin::httpfile::lexer
