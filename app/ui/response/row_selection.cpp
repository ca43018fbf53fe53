/*
 * Turns pointer positions into byte ranges of one row's line. The layout counts bytes from the
 * start of the row, gutter included, so caret_in_row takes the gutter off, and the other functions
 * work from the line's own start. Copying slices the same shown part, so a range means the same
 * bytes when selected and when copied.
 */
#include "app/ui/response/row_selection.hpp"

#include <algorithm>
#include <string_view>

#include "app/ui/widgets/text_editing.hpp"
#include "app/ui/widgets/utf8.hpp"

namespace tavelin::app::ui::response {

namespace {

std::string_view shown_line(const RowText& row) {
    return std::string_view(row.text).substr(row.gutter, row.shown);
}

}  // namespace

std::size_t caret_in_row(const widgets::TextLayout& layout, const RowText& row, float x) {
    const std::size_t at = layout.byte_in_row(0, x);
    // With a gutter of 5 and 10 bytes shown, layout byte 2 gives 0, byte 8 gives 3 and byte 40
    // gives 10.
    return std::clamp(at, row.gutter, row.gutter + row.shown) - row.gutter;
}

ByteRange drag_range(const widgets::TextLayout& layout, const RowText& row, float press_x, float drag_x) {
    const std::size_t a = caret_in_row(layout, row, press_x);
    const std::size_t b = caret_in_row(layout, row, drag_x);
    // Sorting lets a drag run leftwards; a press without movement gives two equal carets and so an
    // empty range.
    return ByteRange{std::min(a, b), std::max(a, b)};
}

ByteRange word_range(const widgets::TextLayout& layout, const RowText& row, float x) {
    const std::string_view line = shown_line(row);
    if (line.empty()) return {};
    // The character under the pointer, not the caret nearest to it: a click on a word's right
    // half still picks that word.
    std::size_t at = caret_in_row(layout, row, x);
    const float caret_x = layout.caret_point(row.gutter + at).x;
    // A caret right of the pointer means the pointer is on the character before it. At the line's
    // end there is no character after the caret, so it steps back there too.
    if (at > 0 && (at == line.size() || caret_x > x)) at = widgets::utf8::prev(line, at);
    const widgets::Selection word = widgets::word_at(line, at);
    return ByteRange{word.min(), word.max()};
}

std::string copied_text(const RowText& row, ByteRange range) {
    const std::string_view line = shown_line(row);
    const std::size_t end = widgets::utf8::floor_boundary(line, std::min(range.end, line.size()));
    // Start is held to the already limited end, so the length cannot wrap: a range of 8 to 20 on a
    // line of 5 bytes copies nothing.
    const std::size_t start = widgets::utf8::floor_boundary(line, std::min(range.start, end));
    return std::string(line.substr(start, end - start));
}

}  // namespace tavelin::app::ui::response
