#pragma once

// Drawing one body row: its text in coloured sections over their backgrounds, on one line.
//
// Threading: the UI thread, inside a frame.

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "app/ui/response/body_text.hpp"
#include "app/ui/toolkit/toolkit.hpp"

struct ImDrawList;
struct ImFont;
struct ImVec2;

namespace tavelin::app::ui::response {

// The colours the rows use, for the current theme, packed for the toolkit (straight alpha).
struct RowColours {
    std::uint32_t text = 0;
    std::uint32_t line_number = 0;
    std::uint32_t match = 0;
    std::uint32_t current_match = 0;
    std::uint32_t json_key = 0;
    std::uint32_t json_string = 0;
    std::uint32_t json_number = 0;
    std::uint32_t json_literal = 0;
    std::uint32_t json_punctuation = 0;
};
RowColours row_colours(const toolkit::Toolkit& kit);

// JSON token colours over a row's shown part.
std::vector<RowSpan> json_spans(std::string_view text, const RowColours& colours);

// Where a span was drawn, in the window's pixels.
struct SpanBox {
    float x = 0.0f;
    float width = 0.0f;
};

// Draws `text` at `at`; a later foreground span wins where two cover a byte, the last
// background span likewise. The row's width in pixels.
float paint_row(ImDrawList& draw, ImFont& font, float font_size, const ImVec2& at, std::string_view text,
                std::span<const RowSpan> foreground, std::span<const RowSpan> background,
                std::uint32_t colour, float row_height);

// The horizontal extent of bytes [start, end) of a row drawn at `x`.
SpanBox span_box(ImFont& font, float font_size, float x, std::string_view text, std::size_t start,
                 std::size_t end);

}  // namespace tavelin::app::ui::response
