#pragma once

// The text of the log files: one line per event and one file per UTC day.
//
//     2024-03-09T23:59:59.500000Z INFO tavelin_gui: starting version=0.2.2 curl=libcurl/7.88.1
//
// The time in UTC with six fractional digits, the level, the target and a colon, the message,
// then each field as name=value; single blanks between them, no colour codes. A line break or
// another control character inside the message or a value is written as an escape (\n, \r,
// \x1b), so that one event always stays one line.

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "logging/logger.hpp"

namespace tavelin::logging {

using TimePoint = std::chrono::system_clock::time_point;

std::string_view level_name(Level level) noexcept;

// "YYYY-MM-DDTHH:MM:SS.ffffffZ"
std::string rfc3339_utc(TimePoint time);

// The line, ended by "\n".
std::string format_line(TimePoint time, Level level, std::string_view target, std::string_view message,
                        const std::vector<Field>& fields);

// The UTC day of a time.
std::chrono::sys_days utc_day(TimePoint time);

// "tavelin.YYYY-MM-DD.log"
std::string log_file_name(std::chrono::sys_days day);
// The day a log file's name carries: "tavelin", a dot, a valid date, a dot and "log".
std::optional<std::chrono::sys_days> log_file_day(std::string_view name);

}  // namespace tavelin::logging
