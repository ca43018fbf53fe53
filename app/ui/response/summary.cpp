/*
 * Formats and chooses from the arguments alone, with no drawing and no stored state, so the status
 * row, the headers and the timings can share these functions.
 */
#include "app/ui/response/summary.hpp"

#include <fmt/format.h>

namespace tavelin::app::ui::response {

std::string status_text(std::uint16_t status, std::string_view reason) {
    return fmt::format("{} {}", status, reason);
}

toolkit::Rgb status_colour(std::uint16_t status, bool dark) {
    // Integer division leaves the class: 204 gives 2, while 101 and 503 give 1 and 5 and fall to
    // the default.
    switch (status / 100) {
        case 2:
            return dark ? toolkit::Rgb{74, 222, 128} : toolkit::Rgb{21, 128, 61};
        case 3:
            return dark ? toolkit::Rgb{96, 165, 250} : toolkit::Rgb{29, 78, 216};
        case 4:
            return dark ? toolkit::Rgb{251, 191, 36} : toolkit::Rgb{180, 83, 9};
        default:
            return dark ? toolkit::Rgb{248, 113, 113} : toolkit::Rgb{185, 28, 28};
    }
}

std::string size_text(std::uint64_t size) {
    if (size < 1024) return fmt::format("{} B", size);
    const auto bytes = static_cast<double>(size);
    // 1536 bytes read "1.5 KB", and 1572864 bytes read "1.5 MB" below.
    if (size < 1048576) return fmt::format("{:.1f} KB", bytes / 1024.0);
    return fmt::format("{:.1f} MB", bytes / 1048576.0);
}

std::string total_ms_text(Duration total) {
    // Computed in integers, so nothing is rounded up: 1 s and 234,900,000 ns read "1234 ms".
    return fmt::format("{} ms", total.secs * 1000 + total.nanos / 1'000'000U);
}

std::string sending_text(double seconds) {
    return fmt::format("Sending\u2026 {:.1f} s", seconds);
}

double seconds_of(Duration duration) {
    // 1 s and 500,000,000 ns give 1.5.
    return static_cast<double>(duration.secs) + static_cast<double>(duration.nanos) / 1e9;
}

// The result is a view and not a copy, so the prepared body has to outlive it; body_actions uses
// it up within the same call.
std::optional<std::string_view> copy_body_text(const std::optional<PreparedBody>& prepared, BodyView view) {
    if (!prepared || prepared->kind == BodyKind::Image) return std::nullopt;
    if (view == BodyView::Pretty && prepared->pretty) return prepared->pretty->view();
    return prepared->raw.view();
}

std::optional<std::string> final_url_text(std::string_view effective_url, std::string_view written_url) {
    if (effective_url == written_url) return std::nullopt;
    return fmt::format("Final URL: {}", effective_url);
}

}  // namespace tavelin::app::ui::response
