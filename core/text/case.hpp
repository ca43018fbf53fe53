#pragma once

#include <string>
#include <string_view>

namespace tavelin::text {

// Full Unicode lower-casing, the same for every language: a character may become
// several ("İ" gives "i" and a combining dot above) and a final capital sigma becomes
// "ς". Ill-formed UTF-8 is copied unchanged.
std::string lowercase(std::string_view text);

// Lower-cases `text` into `out`, replacing what `out` held (its buffer is reused, so a
// caller going through many lines allocates rarely). True when every character kept
// its length in bytes, so that a byte offset into `out` is the same offset into `text`
// and lands on the same character boundary. Equal total lengths are not enough:
// "İΩ" (2 + 3 bytes) lowers to "i̇ω" (3 + 2 bytes). A text that ICU cannot take (over
// 2 GiB) is copied unchanged, with false.
bool lowercase_into(std::string_view text, std::string& out);

}  // namespace tavelin::text
