/*
 * Recognises headers, commented-out headers, directives, variables and durations, one piece of
 * text at a time and with no state kept between calls. The scan functions return views into the
 * caller's text, and the functions named after lines pass those results through one helper that
 * copies them into owned strings. A commented-out header loses its marker and then goes through
 * the ordinary header scan, so both forms accept the same names.
 */
#include "core/httpfile/lexer.hpp"

#include <limits>

#include "core/text/lines.hpp"
#include "core/text/unicode.hpp"
#include "core/text/utf8.hpp"
#include "core/text/whitespace.hpp"

namespace tavelin::httpfile::lexer {

namespace {

// HTTP/1.1 token characters.
bool is_token_char(char c) {
    // Bytes outside ASCII fail both tests, so a header name with an accented letter is refused.
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
    return std::string_view("!#$%&'*+-.^_`|~").find(c) != std::string_view::npos;
}

// Walks code points, not bytes, so letters beyond ASCII can pass; one invalid UTF-8 sequence
// rejects the whole name.
bool is_variable_name(std::string_view name) {
    if (name.empty()) return false;
    for (std::size_t pos = 0; pos < name.size();) {
        const text::Decoded d = text::decode_at(name, pos);
        if (!d.valid) return false;
        const char32_t cp = d.code_point;
        if (cp != U'_' && cp != U'-' && cp != U'.' && !text::is_alphanumeric(cp)) return false;
        pos += d.length;
    }
    return true;
}

// Copies the views into strings, so the result may outlive the scanned line.
template <typename Scan>
auto owned(Scan&& found) -> std::optional<NameValue> {
    if (!found) return std::nullopt;
    return found->owned();
}

}  // namespace

std::size_t comment_marker_length(std::string_view text) noexcept {
    if (text.starts_with("//")) return 2;
    if (text.starts_with('#')) return 1;
    return 0;
}

std::optional<NameValueView> scan_header(std::string_view text) noexcept {
    const std::size_t colon = text.find(':');
    if (colon == std::string_view::npos) return std::nullopt;
    const std::string_view name = text::trim(text.substr(0, colon));
    if (name.empty()) return std::nullopt;
    for (const char c : name) {
        if (!is_token_char(c)) return std::nullopt;
    }
    return NameValueView{name, text::trim(text.substr(colon + 1))};
}

std::optional<NameValueView> scan_disabled_header(std::string_view line) noexcept {
    const std::string_view start = text::trim_start(text::line_content(line));
    const std::size_t marker = comment_marker_length(start);
    if (marker == 0) return std::nullopt;
    const std::string_view rest = text::trim_start(start.substr(marker));
    // A marker followed by '@' belongs to scan_directive.
    if (rest.empty() || rest.front() == '@') return std::nullopt;
    return scan_header(rest);
}

std::optional<NameValueView> scan_directive(std::string_view line) noexcept {
    const std::string_view start = text::trim_start(text::line_content(line));
    const std::size_t marker = comment_marker_length(start);
    if (marker == 0) return std::nullopt;
    std::string_view rest = text::trim_start(start.substr(marker));
    if (!rest.starts_with('@')) return std::nullopt;
    rest.remove_prefix(1);

    std::size_t name_end = 0;
    // The name ends at '=' or white space, whichever comes first.
    while (name_end < rest.size() && rest[name_end] != '=' && text::white_space_at(rest, name_end) == 0) {
        ++name_end;
    }
    if (name_end == 0) return std::nullopt;

    std::string_view value = text::trim_start(rest.substr(name_end));
    // Drops one '=' only: "# @a = 5" gives "5", "# @a==5" gives "=5", and "# @a" gives an empty
    // value.
    if (value.starts_with('=')) value.remove_prefix(1);
    return NameValueView{rest.substr(0, name_end), text::trim(value)};
}

std::optional<NameValueView> scan_variable(std::string_view line) {
    std::string_view rest = text::trim_start(text::line_content(line));
    if (!rest.starts_with('@')) return std::nullopt;
    rest.remove_prefix(1);
    // Unlike a directive, a variable must have '='; later ones stay in the value.
    const std::size_t equals = rest.find('=');
    if (equals == std::string_view::npos) return std::nullopt;
    const std::string_view name = text::trim(rest.substr(0, equals));
    if (!is_variable_name(name)) return std::nullopt;
    return NameValueView{name, text::trim(rest.substr(equals + 1))};
}

std::optional<NameValue> header_line(std::string_view text) {
    return owned(scan_header(text));
}
std::optional<NameValue> disabled_header_line(std::string_view line) {
    return owned(scan_disabled_header(line));
}
std::optional<NameValue> directive_line(std::string_view line) {
    return owned(scan_directive(line));
}
std::optional<NameValue> variable_line(std::string_view line) {
    return owned(scan_variable(line));
}

std::optional<Duration> duration(std::string_view value) noexcept {
    const std::string_view trimmed = text::trim(value);
    constexpr std::uint64_t max = std::numeric_limits<std::uint64_t>::max();
    std::uint64_t number = 0;
    std::size_t digits = 0;
    for (; digits < trimmed.size() && trimmed[digits] >= '0' && trimmed[digits] <= '9'; ++digits) {
        const auto digit = static_cast<std::uint64_t>(trimmed[digits] - '0');
        // Tests before multiplying, so the number cannot wrap: after 1844674407370955161 a digit 5
        // still fits 64 bits, a 6 gives nothing.
        if (number > (max - digit) / 10) return std::nullopt;
        number = number * 10 + digit;
    }
    if (digits == 0) return std::nullopt;

    // Whatever follows the digits must be a known unit in lower case, so "1.5s" fails on ".5s".
    const std::string_view unit = text::trim(trimmed.substr(digits));
    if (unit.empty() || unit == "s" || unit == "sec") return Duration::from_secs(number);
    if (unit == "m" || unit == "min") {
        // Minutes are stored as seconds, so the product needs its own overflow check.
        if (number > max / 60) return std::nullopt;
        return Duration::from_secs(number * 60);
    }
    if (unit == "ms") return Duration::from_millis(number);
    return std::nullopt;
}

}  // namespace tavelin::httpfile::lexer
