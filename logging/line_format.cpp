/*
 * Builds the text of log lines and maps days to file names and back. format_line() puts the time
 * stamp first and passes all caller-supplied text through append_escaped(), so the only raw line
 * break is the final one. utc_day() does the rounding for the time stamp too, which keeps the
 * printed date equal to the day computed for the same time.
 */
#include "logging/line_format.hpp"

#include <fmt/format.h>

namespace tavelin::logging {

namespace {

// Works byte by byte. Bytes from 0x80 up pass unchanged, so multi-byte UTF-8 stays intact; a tab
// is kept as it is, and DEL becomes \x7f.
void append_escaped(std::string& out, std::string_view text) {
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if ((byte < 0x20 && c != '\t') || byte == 0x7F) {
            out += fmt::format("\\x{:02x}", byte);
        } else {
            out += c;
        }
    }
}

bool all_digits(std::string_view text) noexcept {
    for (const char c : text) {
        if (c < '0' || c > '9') return false;
    }
    return !text.empty();
}

// The caller checks for digits first; at most four are passed, so the value cannot overflow.
unsigned number(std::string_view digits) noexcept {
    unsigned value = 0;
    for (const char c : digits) value = value * 10 + static_cast<unsigned>(c - '0');
    return value;
}

}  // namespace

std::string_view level_name(Level level) noexcept {
    switch (level) {
        case Level::Trace:
            return "TRACE";
        case Level::Debug:
            return "DEBUG";
        case Level::Info:
            return "INFO";
        case Level::Warn:
            return "WARN";
        case Level::Error:
            return "ERROR";
    }
    // Reached only by a value that is none of the enumerators above.
    return "?";
}

std::chrono::sys_days utc_day(TimePoint time) {
    // floor rounds towards the past even before 1970: one second before the epoch belongs to
    // 1969-12-31, where a truncating cast would give 1970-01-01.
    return std::chrono::floor<std::chrono::days>(time);
}

std::string rfc3339_utc(TimePoint time) {
    using namespace std::chrono;
    const sys_days day = utc_day(time);
    const year_month_day date(day);
    // The difference is never negative and stays below 24 hours because the day was floored. Finer
    // digits are cut, not rounded, so 23:59:59.9999999 prints as .999999 and cannot spill into the
    // next day.
    const hh_mm_ss clock(floor<microseconds>(time - day));
    return fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}.{:06}Z", static_cast<int>(date.year()),
                       static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                       clock.hours().count(), clock.minutes().count(), clock.seconds().count(),
                       clock.subseconds().count());
}

std::string format_line(TimePoint time, Level level, std::string_view target, std::string_view message,
                        const std::vector<Field>& fields) {
    std::string line = rfc3339_utc(time);
    line += ' ';
    line += level_name(level);
    line += ' ';
    append_escaped(line, target);
    line += ": ";
    append_escaped(line, message);
    for (const Field& field : fields) {
        line += ' ';
        append_escaped(line, field.name);
        line += '=';
        append_escaped(line, field.value);
    }
    line += '\n';
    return line;
}

// Zero padding gives four-digit years the fixed width that log_file_day() expects, and makes names
// sort by date.
std::string log_file_name(std::chrono::sys_days day) {
    const std::chrono::year_month_day date(day);
    return fmt::format("tavelin.{:04}-{:02}-{:02}.log", static_cast<int>(date.year()),
                       static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()));
}

std::optional<std::chrono::sys_days> log_file_day(std::string_view name) {
    constexpr std::string_view prefix = "tavelin.";
    constexpr std::string_view suffix = ".log";
    // The exact length, 8 + 10 + 4 = 22, comes first: it keeps prefix and suffix from overlapping
    // and makes the fixed offsets below valid.
    if (name.size() != prefix.size() + 10 + suffix.size() || !name.starts_with(prefix) ||
        !name.ends_with(suffix)) {
        return std::nullopt;
    }
    const std::string_view date = name.substr(prefix.size(), 10);
    if (date[4] != '-' || date[7] != '-') return std::nullopt;
    const std::string_view year = date.substr(0, 4);
    const std::string_view month = date.substr(5, 2);
    const std::string_view day = date.substr(8, 2);
    if (!all_digits(year) || !all_digits(month) || !all_digits(day)) return std::nullopt;
    const std::chrono::year_month_day parsed{std::chrono::year(static_cast<int>(number(year))),
                                             std::chrono::month(number(month)),
                                             std::chrono::day(number(day))};
    // Digits alone do not make a date: without this check 2023-02-30 would convert to March 2.
    if (!parsed.ok()) return std::nullopt;
    return std::chrono::sys_days(parsed);
}

}  // namespace tavelin::logging
