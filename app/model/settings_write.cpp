/*
 * Renders Settings as TOML text that from_toml can read back. to_toml passes each value through a
 * helper that returns TOML source for its type, and a local lambda appends the finished "key =
 * value" line to one string. Only a path can fail, and the text built so far is then discarded, so
 * a caller gets the whole document or an error.
 */
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <system_error>

#include <fmt/format.h>

#include "app/model/settings.hpp"
#include "core/text/utf8.hpp"

namespace tavelin::app {

namespace {

// The words must match the reader's table for proxy_mode, or the saved file would fail as an
// unknown variant. The final return covers a value outside the enumerators.
std::string_view spelling(ProxyMode mode) {
    switch (mode) {
        case ProxyMode::System:
            return "system";
        case ProxyMode::None:
            return "none";
        case ProxyMode::Manual:
            return "manual";
    }
    return "system";
}

// Bound in the same way to the reader's table for theme.
std::string_view spelling(Theme theme) {
    switch (theme) {
        case Theme::System:
            return "system";
        case Theme::Light:
            return "light";
        case Theme::Dark:
            return "dark";
    }
    return "system";
}

// A TOML basic string: the quotation mark, the backslash and the control characters
// (which TOML forbids raw, DEL included) escaped, everything else as it is.
std::string toml_string(std::string_view text) {
    std::string out = "\"";
    for (const char c : text) {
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
                if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
                    out += fmt::format("\\u{:04X}", static_cast<unsigned>(static_cast<unsigned char>(c)));
                } else {
                    out += c;
                }
        }
    }
    out += '"';
    return out;
}

// TOML integers are signed 64-bit: a larger count is written as the largest one, which
// every reader takes and which means "no limit" for each of these settings alike.
std::string count_text(std::uint64_t value) {
    constexpr auto largest = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
    return std::to_string(value > largest ? largest : value);
}

// The shortest decimal digits that read back as the same 32-bit value, written without
// an exponent so that ".0" can mark a whole number: 1e20 is 100000000000000000000.0, not
// the float's exact value 100000002004087734272.0.
std::string float_text(float value) {
    // NaN and the infinities leave first, since their text has no exponent for the code below to
    // split at.
    if (std::isnan(value)) return "nan";
    if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
    std::array<char, 32> buffer{};
    // The shortest form of a float has at most nine digits, so with sign, point and exponent it
    // takes no more than 15 characters and fits the buffer.
    const auto result =
        std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::scientific);
    const std::string_view scientific(buffer.data(), result.ptr);  // "-1.25e+00"
    const std::size_t e = scientific.find('e');
    std::string_view mantissa = scientific.substr(0, e);
    int exponent = 0;
    // from_chars accepts a minus sign but not a plus, so a plus is stepped over: "e+02" is read
    // from "02", "e-02" from "-02".
    std::from_chars(scientific.data() + e + (scientific[e + 1] == '+' ? 2 : 1),
                    scientific.data() + scientific.size(), exponent);
    std::string out;
    if (mantissa.starts_with('-')) {
        out += '-';
        mantissa.remove_prefix(1);
    }
    std::string digits;
    for (const char c : mantissa) {
        if (c != '.') digits += c;
    }
    // 0.0125 arrives as "1.25e-02": digits "125" and exponent -2, so one zero goes between the
    // point and the digits.
    if (exponent < 0) {
        out += "0.";
        out.append(static_cast<std::size_t>(-exponent - 1), '0');
        out += digits;
        return out;
    }
    // The number of digits before the decimal point.
    const auto whole = static_cast<std::size_t>(exponent) + 1;
    // 150 arrives as "1.5e+02": digits "15" are padded to three places, giving "150.0". The ".0"
    // keeps the value a TOML float.
    if (digits.size() <= whole) {
        out += digits;
        out.append(whole - digits.size(), '0');
        out += ".0";
    } else {
        // 12.5 arrives as "1.25e+01": two of the digits "125" go before the point and the rest
        // after it.
        out += digits.substr(0, whole);
        out += '.';
        out += digits.substr(whole);
    }
    return out;
}

}  // namespace

std::expected<std::string, SettingsWriteError> Settings::to_toml() const {
    // A path that is not UTF-8 is refused, not repaired as proxy_url is, because a replaced byte
    // would name a different file.
    const auto path_text =
        [](const std::filesystem::path& path) -> std::expected<std::string, SettingsWriteError> {
        const std::string& text = path.native();
        if (!text::is_valid_utf8(text)) return std::unexpected(SettingsWriteError{path});
        return toml_string(text);
    };
    // One path stays on the key's line; several get a line each with a trailing comma, which TOML
    // allows in arrays. The first bad path fails the whole array.
    const auto array_text = [&path_text](const std::vector<std::filesystem::path>& paths)
        -> std::expected<std::string, SettingsWriteError> {
        if (paths.empty()) return "[]";
        if (paths.size() == 1) {
            auto entry = path_text(paths.front());
            if (!entry) return std::unexpected(entry.error());
            return "[" + *entry + "]";
        }
        std::string out = "[\n";
        for (const std::filesystem::path& path : paths) {
            auto entry = path_text(path);
            if (!entry) return std::unexpected(entry.error());
            out += "    " + *entry + ",\n";
        }
        out += "]";
        return out;
    };

    std::string out;
    // The value must already be TOML source, quoted and escaped, as it is appended unchanged.
    const auto line = [&out](std::string_view key, std::string_view value) {
        out += key;
        out += " = ";
        out += value;
        out += '\n';
    };
    line("default_timeout_secs", count_text(default_timeout_secs));
    line("proxy_mode", toml_string(spelling(proxy_mode)));
    // Typed text is UTF-8; anything else would make the whole file unreadable.
    line("proxy_url", toml_string(text::to_utf8_lossy(proxy_url)));
    line("verify_tls", verify_tls ? "true" : "false");
    if (ca_file) {
        auto path = path_text(*ca_file);
        if (!path) return std::unexpected(path.error());
        line("ca_file", *path);
    }
    line("zoom", float_text(zoom));
    line("theme", toml_string(spelling(theme)));
    line("max_concurrent_requests", count_text(max_concurrent_requests));
    line("history_limit", count_text(history_limit));
    auto recent = array_text(recent_collections);
    if (!recent) return std::unexpected(recent.error());
    line("recent_collections", *recent);
    auto open = array_text(open_collections);
    if (!open) return std::unexpected(open.error());
    line("open_collections", *open);
    return out;
}

}  // namespace tavelin::app
