#pragma once

// Selecting text within one body row: the byte range a press and a drag cover, the word a
// double-click picks, and the text a copy hands on. Ranges are in bytes of the line, after the
// gutter, on character boundaries; the line number is never part of them.
//
// Threading: any (the layout is only read).

#include <cstddef>
#include <string>

#include "app/ui/response/body_text.hpp"
#include "app/ui/widgets/text_layout.hpp"

namespace tavelin::app::ui::response {

struct ByteRange {
    std::size_t start = 0;
    std::size_t end = 0;

    bool empty() const noexcept { return start >= end; }
    friend bool operator==(const ByteRange&, const ByteRange&) = default;
};

// The caret position in the shown part of `row` nearest to x (pixels from the row's left edge),
// as a byte of the line: left of the line's text is its start, right of it its shown end.
std::size_t caret_in_row(const widgets::TextLayout& layout, const RowText& row, float x);

// The bytes between the carets nearest to the press and the drag positions, in order.
ByteRange drag_range(const widgets::TextLayout& layout, const RowText& row, float press_x, float drag_x);

// The word (or run of other characters) under x, as a double-click selects it.
ByteRange word_range(const widgets::TextLayout& layout, const RowText& row, float x);

// The selected bytes of the row's line: held inside its shown part and onto whole characters,
// so that a range kept from an earlier body never reads past the line or cuts a character.
std::string copied_text(const RowText& row, ByteRange range);

}  // namespace tavelin::app::ui::response
