#pragma once

// What libcurl refuses for its size, checked before it is called: libcurl's own refusals say
// only "bad argument" or "out of memory", not which part of the request is too long.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "core/http/records.hpp"

namespace tavelin::http_curl {

// The longest text libcurl takes for an option such as the URL or the method.
inline constexpr std::size_t max_option_text = 8'000'000;

// libcurl builds the request line and the header lines in one buffer of this size, its
// terminating NUL included.
inline constexpr std::size_t max_request_head = 1'048'576;

// "the {what} is longer than libcurl accepts (8,000,000 bytes)"
std::string option_too_long(std::string_view what);

// None when the request line and headers that libcurl would write for `request` fit its
// buffer. Otherwise the error names the part that makes them too long: the URL, the method,
// one header, or all of them together. The count is a lower bound of what libcurl writes
// (it adds Host and a few headers of its own), so nothing that fits is refused.
std::optional<http::TransportError> check_request_head(const http::TransportRequest& request);

}  // namespace tavelin::http_curl
