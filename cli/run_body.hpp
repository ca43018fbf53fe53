#pragma once

// Reading a response body for `run`, wherever the transport left it: in memory, or in a
// temporary file when it was larger than the in-memory limit.

#include "cli/error.hpp"
#include "core/http/records.hpp"

#include <cstddef>
#include <expected>
#include <functional>
#include <string>
#include <string_view>

namespace tavelin::main::run_body {

// The largest piece handed to a sink at once: what copying a spilled body costs in memory,
// however large the body is.
inline constexpr std::size_t chunk_size = 64 * 1024;

// Receives the body piece by piece; its first error stops the reading.
using Sink = std::function<std::expected<void, Error>(std::string_view)>;

// Hands the body to `sink` in order: a body in memory at once (nothing when it is empty), a
// body in a temporary file in pieces of at most chunk_size. A file that cannot be read ends
// it with the operating system's reason alone. Blocking.
std::expected<void, Error> for_each_chunk(const http::ResponseBody& body, const Sink& sink);

// The whole body in one text. Blocking.
std::expected<std::string, Error> read_whole(const http::ResponseBody& body);

}  // namespace tavelin::main::run_body
