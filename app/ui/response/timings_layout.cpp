#include "app/ui/response/timings_layout.hpp"

#include <algorithm>

#include <fmt/format.h>

#include "app/ui/response/summary.hpp"

namespace tavelin::app::ui::response {

float timings_bar_max(float available_width, float scale) {
    return std::max(available_width - 260.0f * scale, 100.0f * scale);
}

TimingsLayout timings_layout(const http::Timings& timings, float cell_left, float bar_max, float one_point) {
    // A zero total must not divide by zero: it reads as a tenth of a millisecond.
    const float total_s = std::max(static_cast<float>(seconds_of(timings.total)), 0.0001f);
    const float cell_right = cell_left + bar_max;
    TimingsLayout layout;
    float before = 0.0f;
    for (const auto& [label, duration] : timings.phases()) {
        const auto d = static_cast<float>(seconds_of(duration));
        // Phases that add up past the total (a clock step) start at the cell's end at the latest.
        const float left = std::min(cell_left + before / total_s * bar_max, cell_right);
        const float width = std::max(bar_max * d / total_s, one_point);
        layout.rows.push_back(TimingRow{label, fmt::format("{:.1f} ms", d * 1000.0f), left,
                                        std::min(left + width, cell_right)});
        before += d;
    }
    layout.total = fmt::format("{:.1f} ms", total_s * 1000.0f);
    return layout;
}

}  // namespace tavelin::app::ui::response
