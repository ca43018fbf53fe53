#include "app/ui/windows/settings_values.hpp"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

namespace tavelin::app::ui::windows {

std::uint64_t clamp_count(std::uint64_t value, CountRange range) {
    return std::clamp(value, range.min, range.max);
}

int zoom_percent(float zoom) {
    if (!std::isfinite(zoom)) return 100;
    const double steps =
        std::round((static_cast<double>(zoom) * 100.0 - zoom_percent_min) / zoom_percent_step);
    const double percent = zoom_percent_min + steps * zoom_percent_step;
    return static_cast<int>(std::clamp<double>(percent, zoom_percent_min, zoom_percent_max));
}

float zoom_of_percent(int percent) {
    const int held = std::clamp(percent, zoom_percent_min, zoom_percent_max);
    const int snapped = zoom_percent_min + (held - zoom_percent_min + zoom_percent_step / 2) /
                                               zoom_percent_step * zoom_percent_step;
    return static_cast<float>(std::min(snapped, zoom_percent_max)) / 100.0f;
}

std::string zoom_text(float zoom) {
    return fmt::format("{:.0f}%", static_cast<double>(zoom) * 100.0);
}

}  // namespace tavelin::app::ui::windows
