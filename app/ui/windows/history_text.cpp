/*
 * Turns raw history values into the strings the rows show: a UTC minute, a tooltip, and a text cut
 * on a character boundary.
 */
#include "app/ui/windows/history_text.hpp"

#include <chrono>

#include <fmt/format.h>

#include "core/template/dynamic.hpp"
#include "core/text/utf8.hpp"

namespace tavelin::app::ui::windows {

std::string history_time_text(std::uint64_t at) {
    using Clock = std::chrono::system_clock;
    // Clamped before converting: a hand-edited history file may hold any number.
    const auto last =
        std::chrono::duration_cast<std::chrono::seconds>(Clock::time_point::max().time_since_epoch());
    // The comparison is made unsigned, so a huge value becomes the clock's limit instead of
    // turning negative in the cast or overflowing in the time_point.
    const auto seconds = std::chrono::seconds(static_cast<std::chrono::seconds::rep>(
        std::min<std::uint64_t>(at, static_cast<std::uint64_t>(last.count()))));
    const std::string stamp = template_::iso_timestamp(Clock::time_point(seconds));
    if (stamp.size() < 16) return stamp;
    // Takes the date and the hour and minute, skipping the separator at offset 10:
    // "2024-05-01T12:34:56Z" gives "2024-05-01 12:34".
    return fmt::format("{} {}", std::string_view(stamp).substr(0, 10), std::string_view(stamp).substr(11, 5));
}

std::string history_entry_tooltip(std::string_view url, std::uint64_t duration_ms,
                                  const std::optional<std::string>& env) {
    return fmt::format("{}\n{} ms{}", url, duration_ms, env ? fmt::format(", env {}", *env) : std::string());
}

std::string_view first_chars(std::string_view text, std::size_t count) {
    std::size_t end = 0;
    // Steps by whole decoded characters: two characters of "aéb" end at byte 3.
    for (std::size_t n = 0; n < count && end < text.size(); ++n) end += text::decode_at(text, end).length;
    return text.substr(0, end);
}

}  // namespace tavelin::app::ui::windows
