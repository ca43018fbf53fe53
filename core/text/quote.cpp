/*
 * Writes text in double quotes, decoding it one character at a time and escaping what could end
 * the quotes, break the line or is not valid UTF-8.
 */
#include "core/text/quote.hpp"

#include <cstdint>

#include <fmt/format.h>

#include "core/text/utf8.hpp"

namespace tavelin::text {

void append_quoted(std::string& out, std::string_view text) {
    out += '"';
    for (std::size_t pos = 0; pos < text.size();) {
        const Decoded d = decode_at(text, pos);
        const char32_t c = d.code_point;
        // Must be tested first: an invalid byte decodes as its own value, so a stray 0x85 would
        // otherwise pass for the control character U+0085.
        if (!d.valid) {
            out += fmt::format("\\x{:02x}", static_cast<unsigned>(static_cast<unsigned char>(text[pos])));
        } else if (c == U'"') {
            out += "\\\"";
        } else if (c == U'\\') {
            out += "\\\\";
        } else if (c == U'\n') {
            out += "\\n";
        } else if (c == U'\r') {
            out += "\\r";
        } else if (c == U'\t') {
            out += "\\t";
        } else if (c == 0) {
            out += "\\0";
        } else if (c < 0x20 || (c >= 0x7F && c < 0xA0)) {
            // The tripled braces print one literal brace around the hex digits.
            out += fmt::format("\\u{{{:x}}}", static_cast<std::uint32_t>(c));
        } else {
            out.append(text.substr(pos, d.length));
        }
        pos += d.length;
    }
    out += '"';
}

}  // namespace tavelin::text
