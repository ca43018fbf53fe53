#pragma once

// Turns model values back into request-file text that the parser reads again.
// Every emitted line ends with the given line ending; nothing is escaped.
// Callers must keep line breaks out of single-line fields (see `single_line`).

#include <span>
#include <string>
#include <string_view>

#include "core/httpfile/model.hpp"

namespace tavelin::httpfile::writer {

// Title line, directives, request line, headers, then a blank line and the body.
std::string write_request(const Request& request, std::string_view line_ending);
// Directive lines in their fixed order; empty when there are none.
std::string write_directives(const Request& request, std::string_view line_ending);
// One line per header; disabled ones behind "# ".
std::string write_headers(std::span<const Header> headers, std::string_view line_ending);
// The body without the blank line that separates it from the headers.
std::string write_body(const Body& body, std::string_view line_ending);
// "### {title}", without a line ending.
std::string title_line(std::string_view title);
// "{method} {url}" or "{method} {url} {http_version}", without a line ending.
std::string request_line(const Request& request);
// "30" for whole seconds, "1500 ms" when there is a millisecond part.
std::string write_duration(Duration duration);

}  // namespace tavelin::httpfile::writer
