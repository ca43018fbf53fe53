// Our own writer rather than nlohmann's dump(): the exact bytes are part of what
// the files and outputs promise (".0" on integral doubles, lower-case \u00xx, the
// indentation), and dump() differs on several of them.

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "core/json/json.hpp"
#include "core/json/string_out.hpp"

namespace tavelin::json {
namespace {

using detail::write_newline;
using detail::write_string;

// Shortest round-trip digits from to_chars, laid out so that an integral value
// keeps ".0" (it must read back as a double, not an integer) and plain decimals
// are used across the range people write by hand.
void write_double(std::string& out, double v) {
    if (!std::isfinite(v)) {
        out += "null";
        return;
    }
    if (v == 0.0) {
        out += std::signbit(v) ? "-0.0" : "0.0";
        return;
    }
    std::array<char, 64> buf{};
    const auto [end, ec] =
        std::to_chars(buf.data(), buf.data() + buf.size(), v, std::chars_format::scientific);
    // "-d.ddde-XX": split into sign, the significant digits and the exponent.
    std::string_view sci(buf.data(), static_cast<std::size_t>(end - buf.data()));
    if (sci.front() == '-') {
        out += '-';
        sci.remove_prefix(1);
    }
    const std::size_t e = sci.find('e');
    std::string digits;
    for (const char c : sci.substr(0, e)) {
        if (c != '.') digits += c;
    }
    const int exponent = std::atoi(std::string(sci.substr(e + 1)).c_str());
    const int n = static_cast<int>(digits.size());
    // The value is 0.DIGITS times ten to the power `point`.
    const int point = exponent + 1;
    if (point >= n && point <= 16) {
        out += digits;
        out.append(static_cast<std::size_t>(point - n), '0');
        out += ".0";
    } else if (point > 0 && point <= 16) {
        out.append(digits, 0, static_cast<std::size_t>(point));
        out += '.';
        out.append(digits, static_cast<std::size_t>(point));
    } else if (point > -5 && point <= 0) {
        out += "0.";
        out.append(static_cast<std::size_t>(-point), '0');
        out += digits;
    } else {
        out += digits[0];
        if (n > 1) {
            out += '.';
            out.append(digits, 1);
        }
        out += 'e';
        out += std::to_string(point - 1);
    }
}

// `indent` is the nesting level, or -1 for the compact form.
void write_value(std::string& out, const Value& v, int indent) {
    const bool pretty = indent >= 0;
    switch (v.type()) {
        case Value::value_t::object: {
            const auto& members = v.get_ref<const Value::object_t&>();
            if (members.empty()) {
                out += "{}";
                return;
            }
            out += '{';
            bool first = true;
            for (const auto& [key, member] : members) {
                if (!first) out += ',';
                first = false;
                if (pretty) write_newline(out, indent + 1);
                write_string(out, key);
                out += pretty ? ": " : ":";
                write_value(out, member, pretty ? indent + 1 : -1);
            }
            if (pretty) write_newline(out, indent);
            out += '}';
            return;
        }
        case Value::value_t::array: {
            const auto& elements = v.get_ref<const Value::array_t&>();
            if (elements.empty()) {
                out += "[]";
                return;
            }
            out += '[';
            bool first = true;
            for (const Value& element : elements) {
                if (!first) out += ',';
                first = false;
                if (pretty) write_newline(out, indent + 1);
                write_value(out, element, pretty ? indent + 1 : -1);
            }
            if (pretty) write_newline(out, indent);
            out += ']';
            return;
        }
        case Value::value_t::binary: {
            // Never produced by the reader; written as an array of its bytes.
            Value bytes = Value::array();
            for (const std::uint8_t b : v.get_binary()) bytes.push_back(b);
            write_value(out, bytes, indent);
            return;
        }
        case Value::value_t::string:
            write_string(out, v.get_ref<const std::string&>());
            return;
        case Value::value_t::boolean:
            out += v.get<bool>() ? "true" : "false";
            return;
        case Value::value_t::number_integer:
            out += std::to_string(v.get<std::int64_t>());
            return;
        case Value::value_t::number_unsigned:
            out += std::to_string(v.get<std::uint64_t>());
            return;
        case Value::value_t::number_float:
            write_double(out, v.get<double>());
            return;
        case Value::value_t::null:
        case Value::value_t::discarded:
            out += "null";
            return;
    }
}

}  // namespace

std::string write_compact(const Value& value) {
    std::string out;
    write_value(out, value, -1);
    return out;
}

std::string write_pretty(const Value& value) {
    std::string out;
    write_value(out, value, 0);
    return out;
}

}  // namespace tavelin::json
