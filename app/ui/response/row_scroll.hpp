#pragma once

// The body's vertical scrolling in whole rows. The toolkit's positions are floats, exact to
// about 16.7 million pixels (about a million rows), so the first visible row is kept as an
// integer and the scroll bar is mapped to rows: a body of millions of lines scrolls exactly
// to its end, each row one pitch below the one before.

#include <cstddef>
#include <cstdint>

namespace tavelin::app::ui::response {

struct RowWindow {
    std::size_t rows = 0;      // all rows of the text
    float pitch = 1.0f;        // row height plus spacing, pixels
    float view_height = 0.0f;  // the height rows are shown in, pixels

    // Rows that fit wholly in the view, at least one.
    std::size_t full_rows() const noexcept;
    // The first row that still shows the last row whole.
    std::size_t max_first() const noexcept;
    // `first` held to [0, max_first()].
    std::size_t clamp(std::int64_t first) const noexcept;
    // The first row that puts `line` one third down the view: the pixel offset
    // max(0, line × pitch − view / 3) in whole rows.
    std::size_t first_for_target(std::uint64_t line) const noexcept;
    // How many rows are drawn from `first`: those that show at least in part.
    std::size_t drawn_rows(std::size_t first) const noexcept;
};

// A vertical scroll bar of `track` pixels over a RowWindow.
struct RowScrollBar {
    float track = 0.0f;
    float min_thumb = 0.0f;

    float thumb(const RowWindow& window) const noexcept;
    // The thumb's top, from the track's top, for a first row.
    float thumb_top(const RowWindow& window, std::size_t first) const noexcept;
    // The first row for a thumb whose top is at `top` from the track's top.
    std::size_t first_at(const RowWindow& window, float top) const noexcept;
};

}  // namespace tavelin::app::ui::response
