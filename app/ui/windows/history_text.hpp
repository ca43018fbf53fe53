#pragma once

// The texts and colours of the history and cookies windows' rows. Pure.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "app/ui/response/summary.hpp"
#include "app/ui/toolkit/visuals.hpp"

namespace tavelin::app::ui::windows {

inline constexpr std::size_t history_url_chars = 70;
inline constexpr std::size_t cookie_value_chars = 40;

// "YYYY-MM-DD HH:MM" in UTC for Unix seconds; a time past the system clock's range shows as its
// last representable minute.
std::string history_time_text(std::uint64_t at);

// "{url}\n{duration} ms" and ", env {name}" when the entry names an environment.
std::string history_entry_tooltip(std::string_view url, std::uint64_t duration_ms,
                                  const std::optional<std::string>& env);

// A status is coloured as the response viewer colours it.
using response::status_colour;

// The first `count` characters (code points, never a split one) of a text.
std::string_view first_chars(std::string_view text, std::size_t count);

}  // namespace tavelin::app::ui::windows
