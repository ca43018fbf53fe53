#pragma once

// The settings window's value mappings: the ranges of its drag values and the font-size
// slider, which shows the zoom as a whole percentage from 75 to 200 in steps of 5. Pure.

#include <cstdint>
#include <string>

namespace tavelin::app::ui::windows {

struct CountRange {
    std::uint64_t min = 0;
    std::uint64_t max = 0;
};
inline constexpr CountRange timeout_range{0, 3600};
inline constexpr CountRange parallel_range{1, 64};
inline constexpr CountRange history_range{10, 10000};

// A dragged value held to its control's range.
std::uint64_t clamp_count(std::uint64_t value, CountRange range);

inline constexpr int zoom_percent_min = 75;
inline constexpr int zoom_percent_max = 200;
inline constexpr int zoom_percent_step = 5;

// The slider's position for a stored zoom: the nearest step, within the range. Only what the
// slider shows: a stored zoom is never rewritten to it unless the slider moves.
int zoom_percent(float zoom);
// The zoom a slider position stands for.
float zoom_of_percent(int percent);
// The slider's value text: "{:.0}%" of the zoom times 100.
std::string zoom_text(float zoom);

}  // namespace tavelin::app::ui::windows
