#pragma once

// What `run` prints for one request: the texts of its lines on standard error, and the
// response (status line, headers, body) on standard output.

#include "cli/error.hpp"
#include "cli/output.hpp"
#include "core/http/records.hpp"
#include "core/httpfile/model.hpp"
#include "core/time/duration.hpp"

#include <cstddef>
#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>

namespace tavelin::main::run_print {

// The request's name, else its title, else "#" and its number in the file counted from 1
// (`index` counts from 0).
std::string label(const httpfile::Request& request, std::size_t index);

// "### {label}: {method} {url}\n", written before a request when several are run.
std::string separator(std::string_view label, const http::TransportRequest& request);

// "{label}: {message}\n" for a transfer that gave no response.
std::string transfer_failure(std::string_view label, const http::TransportError& error);

// "{label}: {status} in {ms} ms, {size} bytes\n".
std::string summary(std::string_view label, const http::Response& response);

// Whole milliseconds, truncated.
std::uint64_t whole_millis(Duration duration) noexcept;

// The status line, one line per header in received order, then an empty line.
std::string head(const http::Response& response);

// The body as pretty JSON when it is exactly one JSON value (white space around it allowed)
// nested at most as deep as the JSON reader accepts, its numbers written as the body spells
// them; nothing otherwise.
std::optional<std::string> pretty_json(std::string_view bytes);

// Writes the body, pretty when asked and possible, else its bytes unchanged, then a line end
// unless the raw bytes already end with one. A body in a temporary file goes out in pieces
// unless it is to be made pretty (it is parsed whole then anyway). The error is the bare I/O
// error of standard output or of the temporary file.
std::expected<void, Error> write_body(const http::ResponseBody& body, bool pretty, Output& out);

}  // namespace tavelin::main::run_print
