#include "core/json/string_out.hpp"

#include <cstddef>

namespace tavelin::json::detail {

void write_string(std::string& out, std::string_view s) {
    constexpr std::string_view hex = "0123456789abcdef";
    out += '"';
    for (const char c : s) {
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
            default: {
                const auto byte = static_cast<unsigned char>(c);
                if (byte < 0x20U) {
                    out += "\\u00";
                    out += hex[byte >> 4U];
                    out += hex[byte & 0x0FU];
                } else {
                    out += c;
                }
            }
        }
    }
    out += '"';
}

void write_newline(std::string& out, int indent) {
    out += '\n';
    out.append(static_cast<std::size_t>(indent) * 2, ' ');
}

}  // namespace tavelin::json::detail
