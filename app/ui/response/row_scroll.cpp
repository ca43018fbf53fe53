/*
 * Converts between pixels and whole row indexes for the body's scrolling. The number of full rows
 * gives the last allowed first row, and clamp holds requested rows to it. The scroll bar uses the
 * same limit in both directions, so the bottom of the track stands for the last page exactly.
 * Nothing here changes state: results follow from the fields and arguments.
 */
#include "app/ui/response/row_scroll.hpp"

#include <algorithm>
#include <cmath>

namespace tavelin::app::ui::response {

std::size_t RowWindow::full_rows() const noexcept {
    if (pitch <= 0.0f || view_height <= pitch) return 1;
    // A view of 110 pixels with a pitch of 20 gives 5.5, so 5 full rows. The check above keeps a
    // zero pitch out of the division.
    return static_cast<std::size_t>(std::floor(static_cast<double>(view_height) / pitch));
}

std::size_t RowWindow::max_first() const noexcept {
    const std::size_t full = full_rows();
    // The comparison keeps the unsigned subtraction from wrapping when the whole text fits in the
    // view.
    return rows > full ? rows - full : 0;
}

std::size_t RowWindow::clamp(std::int64_t first) const noexcept {
    if (first <= 0) return 0;
    return std::min(static_cast<std::size_t>(first), max_first());
}

std::size_t RowWindow::first_for_target(std::uint64_t line) const noexcept {
    if (pitch <= 0.0f) return clamp(static_cast<std::int64_t>(line));
    // In double: a line index times a pitch is far past a float's exact range.
    const double offset =
        std::max(0.0, static_cast<double>(line) * pitch - static_cast<double>(view_height) / 3.0);
    return clamp(static_cast<std::int64_t>(std::floor(offset / pitch)));
}

std::size_t RowWindow::drawn_rows(std::size_t first) const noexcept {
    if (first >= rows) return 0;
    const std::size_t fit =
        pitch <= 0.0f ? 1 : static_cast<std::size_t>(std::ceil(static_cast<double>(view_height) / pitch));
    return std::min(std::max<std::size_t>(fit, 1), rows - first);
}

float RowScrollBar::thumb(const RowWindow& window) const noexcept {
    if (window.rows == 0) return track;
    const double share = static_cast<double>(window.full_rows()) / static_cast<double>(window.rows);
    // std::clamp needs its lower bound to be no greater than the upper, hence the minimum thumb is
    // itself held to the track.
    return std::clamp(static_cast<float>(track * std::min(share, 1.0)), std::min(min_thumb, track), track);
}

float RowScrollBar::thumb_top(const RowWindow& window, std::size_t first) const noexcept {
    const std::size_t last = window.max_first();
    if (last == 0) return 0.0f;
    const double at = static_cast<double>(std::min(first, last)) / static_cast<double>(last);
    return static_cast<float>(at * (track - thumb(window)));
}

// The inverse of thumb_top. With track 200, thumb 40 and last 80, a top of 80 is half of the 160
// pixels of room, which gives row 40.
std::size_t RowScrollBar::first_at(const RowWindow& window, float top) const noexcept {
    const std::size_t last = window.max_first();
    const float room = track - thumb(window);
    if (last == 0 || room <= 0.0f) return 0;
    const double at = std::clamp(static_cast<double>(top) / room, 0.0, 1.0);
    return window.clamp(static_cast<std::int64_t>(std::llround(at * static_cast<double>(last))));
}

}  // namespace tavelin::app::ui::response
