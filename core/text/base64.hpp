#pragma once

// Base64 with the standard alphabet and "=" padding (RFC 4648, section 4).

#include <optional>
#include <string>
#include <string_view>

namespace tavelin::text {

std::string base64_encode(std::string_view bytes);

// The decoded bytes, or nothing unless the text is canonical Base64: only the
// standard alphabet, a length that is a multiple of four, padding only at the end
// and unused bits of the last character zero. No white space or line breaks.
std::optional<std::string> base64_decode(std::string_view text);

}  // namespace tavelin::text
