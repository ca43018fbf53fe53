#pragma once

// The waterfall of the Timings section as plain numbers: one row per transfer phase, each
// bar starting where the phases before it end, on a scale where the total spans bar_max.

#include <string>
#include <string_view>
#include <vector>

#include "core/http/records.hpp"

namespace tavelin::app::ui::response {

struct TimingRow {
    std::string_view label;
    std::string duration;  // "{:.1} ms"
    float left = 0.0f;     // the bar, in pixels of the window
    float right = 0.0f;

    friend bool operator==(const TimingRow&, const TimingRow&) = default;
};

struct TimingsLayout {
    std::vector<TimingRow> rows;
    std::string total;  // "{:.1} ms" of the total, never below 0.1 ms

    friend bool operator==(const TimingsLayout&, const TimingsLayout&) = default;
};

// The bars' full width: the section's width less 260 points for the two text columns, not
// below 100 points (both in pixels, `scale` pixels per point).
float timings_bar_max(float available_width, float scale);

// The rows for a bar cell that starts at `cell_left` and is `bar_max` wide. Every bar is at
// least `one_point` wide and never passes the cell's right edge.
TimingsLayout timings_layout(const http::Timings& timings, float cell_left, float bar_max, float one_point);

}  // namespace tavelin::app::ui::response
