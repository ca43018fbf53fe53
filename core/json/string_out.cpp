/*
 * Appends JSON strings and indented line ends to a buffer the caller owns. Earlier content is left
 * alone, so a document can grow piece by piece in one string.
 */
#include "core/json/string_out.hpp"

#include <cstddef>

namespace tavelin::json::detail {

void write_string(std::string& out, std::string_view s) {
    constexpr std::string_view hex = "0123456789abcdef";
    out += '"';
    // Runs of characters written as they are go out in one piece.
    std::size_t run = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const char c = s[i];
        const auto byte = static_cast<unsigned char>(c);
        // Bytes of 0x80 and above count as plain, so UTF-8 sequences pass through unchanged and
        // unchecked.
        if (byte >= 0x20U && c != '"' && c != '\\') continue;
        // For a"b the quote is at i = 1: this appends a, and run moves to 2. Adjacent escapes give
        // a length of zero.
        out.append(s, run, i - run);
        run = i + 1;
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\b':
                out += "\\b";
                break;
            case '\t':
                out += "\\t";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\f':
                out += "\\f";
                break;
            case '\r':
                out += "\\r";
                break;
            default:
                out += "\\u00";
                out += hex[byte >> 4U];
                out += hex[byte & 0x0FU];
        }
    }
    out.append(s, run, s.size() - run);
    out += '"';
}

void write_newline(std::string& out, int indent) {
    out += '\n';
    out.append(static_cast<std::size_t>(indent) * 2, ' ');
}

}  // namespace tavelin::json::detail
