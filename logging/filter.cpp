/*
 * Turns directive text into an ordered list in which the first match decides. parse() cuts the
 * text at commas and gives up on the whole text at the first piece it cannot read; the constructor
 * then sorts the pieces so that allows() can stop at the first directive covering the event's
 * target. from_variable() falls back to the default list whenever parsing yields nothing.
 */
#include "logging/filter.hpp"

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "core/text/utf8.hpp"

namespace tavelin::logging {

namespace {

// Independent of the locale and defined for every char value, whereas std::isspace is undefined
// for a negative char.
constexpr bool is_blank(char c) noexcept {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

std::string_view trim(std::string_view text) noexcept {
    while (!text.empty() && is_blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && is_blank(text.back())) text.remove_suffix(1);
    return text;
}

// ASCII letters only; other bytes come back unchanged.
constexpr char lower(char c) noexcept {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool equals_ignoring_case(std::string_view a, std::string_view b) noexcept {
    return std::ranges::equal(a, b, [](char x, char y) { return lower(x) == lower(y); });
}

// The least severe level a directive lets through, as Level's value; "off" is one past the
// most severe. None: not a level name.
std::optional<int> parse_threshold(std::string_view text) {
    constexpr std::pair<std::string_view, Level> names[] = {
        {"trace", Level::Trace}, {"debug", Level::Debug}, {"info", Level::Info},
        {"warn", Level::Warn},   {"error", Level::Error},
    };
    for (const auto& [name, level] : names) {
        if (equals_ignoring_case(text, name)) return static_cast<int>(level);
    }
    if (equals_ignoring_case(text, "off")) return Filter::off;
    return std::nullopt;
}

constexpr bool is_name_char(char c) noexcept {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
}

// Names joined by "::", as module paths are written.
bool is_target(std::string_view text) noexcept {
    while (true) {
        const std::size_t end = text.find("::");
        const std::string_view name = text.substr(0, end);
        // An empty name refuses a leading, trailing or doubled separator: "a::" leaves "" for the
        // second round, and "a:::b" leaves ":b", whose colon is not a name character.
        if (name.empty() || !std::ranges::all_of(name, is_name_char)) return false;
        if (end == std::string_view::npos) return true;
        text.remove_prefix(end + 2);
    }
}

// Case-sensitive, unlike level names. The rest after the prefix must be empty or begin with "::",
// so a match ends at a whole name.
bool covers(std::string_view directive, std::string_view target) noexcept {
    if (directive.empty()) return true;
    if (!target.starts_with(directive)) return false;
    return target.size() == directive.size() || target.substr(directive.size()).starts_with("::");
}

}  // namespace

// Directives that cover the same target are all prefixes of it, so the longer one is the more
// specific. Reversing first makes the later of two equals win, because the stable sort keeps their
// order: "a=info,a=warn" becomes warn, info, and allows() stops at warn. Duplicates stay in the
// list and count in operator==.
Filter::Filter(std::vector<Directive> directives) : directives_(std::move(directives)) {
    std::ranges::reverse(directives_);
    std::ranges::stable_sort(directives_, [](const Directive& a, const Directive& b) {
        return a.target.size() > b.target.size();
    });
}

Filter Filter::default_filter() {
    constexpr int info = static_cast<int>(Level::Info);
    constexpr int warn = static_cast<int>(Level::Warn);
    return Filter({{"", info},
                   {std::string(targets::window_framework), warn},
                   {std::string(targets::gpu), warn},
                   {std::string(targets::gui_toolkit), warn}});
}

std::optional<Filter> Filter::parse(std::string_view text) {
    std::vector<Directive> directives;
    while (true) {
        const std::size_t comma = text.find(',');
        const std::string_view part = trim(text.substr(0, comma));
        if (!part.empty()) {
            // Only the first "=" splits: "a=b=info" gives the level text "b=info", which is
            // refused. Without "=", the piece is read as a level, so a lone target name makes the
            // whole text fail.
            const std::size_t equals = part.find('=');
            const std::string_view target =
                equals == std::string_view::npos ? "" : trim(part.substr(0, equals));
            const std::string_view level_text =
                equals == std::string_view::npos ? part : trim(part.substr(equals + 1));
            if (equals != std::string_view::npos && !is_target(target)) return std::nullopt;
            const std::optional<int> threshold = parse_threshold(level_text);
            if (!threshold) return std::nullopt;
            directives.push_back({std::string(target), *threshold});
        }
        if (comma == std::string_view::npos) break;
        text.remove_prefix(comma + 1);
    }
    if (directives.empty()) return std::nullopt;
    return Filter(std::move(directives));
}

Filter Filter::from_variable(const std::optional<std::string>& value) {
    if (!value || !text::is_valid_utf8(*value)) return default_filter();
    std::optional<Filter> parsed = parse(*value);
    return parsed ? std::move(*parsed) : default_filter();
}

bool Filter::allows(Level level, std::string_view target) const noexcept {
    for (const Directive& directive : directives_) {
        if (!covers(directive.target, target)) continue;
        // Relies on Level's values rising with severity; off lies one above Error, so no level
        // reaches it.
        return static_cast<int>(level) >= directive.threshold;
    }
    return false;
}

std::optional<std::string> log_variable() {
    const char* value = std::getenv("TAVELIN_LOG");  // NOLINT(concurrency-mt-unsafe)
    if (value == nullptr) return std::nullopt;
    // Copied, since a later change to the environment may invalidate the pointer from getenv.
    return std::string(value);
}

}  // namespace tavelin::logging
