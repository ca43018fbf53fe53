#pragma once

// The body's text rows: line numbers, the line's text cut at 5000 bytes, JSON colours and
// search matches, in a view that lays out only the rows it shows. Vertical scrolling is in
// whole rows (row_scroll.hpp) with a scroll bar of its own; the horizontal extent is the
// widest row drawn so far. Both are kept in the toolkit's per-id memory, per tab and view.
//
// Threading: the UI thread, inside a frame.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "app/model/action.hpp"
#include "app/model/tab.hpp"
#include "app/ui/show.hpp"
#include "app/ui/widgets/color_span.hpp"

namespace tavelin::app::ui::response {

void body_text(Frame& frame, const Tab& tab, const PreparedBody& body, std::vector<Action>& actions);

// One row as it is drawn: its text and its spans.
struct RowText {
    std::string text;
    std::size_t gutter = 0;  // bytes of line number and spaces at its start
    std::size_t shown = 0;   // bytes of the line shown after the gutter
    bool cut = false;        // " …" follows the shown part
    friend bool operator==(const RowText&, const RowText&) = default;
};
RowText row_text(const TextLines& text, std::size_t index, std::size_t digits);

// The backgrounds of the matches on row `row`, from matches[from] on (matches in text order):
// a match that ends past the shown part is not marked; the current one takes `current`.
std::vector<widgets::ColorSpan> match_spans(std::span<const SearchMatch> matches, std::size_t from,
                                            std::uint64_t row, const RowText& text,
                                            const SearchMatch* current, widgets::Rgba match,
                                            widgets::Rgba current_colour);

}  // namespace tavelin::app::ui::response
