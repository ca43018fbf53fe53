#pragma once

// Drawing one body row: its text laid out by the coloured text layout (gutter, JSON and match
// spans) and drawn section by section on one line, never wrapped.
//
// Threading: the UI thread, inside a frame.

#include <span>
#include <string_view>
#include <vector>

#include "app/ui/widgets/color_span.hpp"
#include "app/ui/widgets/text_layout.hpp"

struct ImDrawList;
struct ImFont;
struct ImVec2;

namespace tavelin::app::ui::response {

// Where a section was drawn, in the window's pixels.
struct SectionBox {
    float x = 0.0f;
    float width = 0.0f;
};

// Draws a one-line layout at `at`, each section over its background; the boxes of its sections
// in order.
std::vector<SectionBox> paint_row(ImDrawList& draw, ImFont& font, const ImVec2& at,
                                  const widgets::TextLayout& layout, float row_height);

}  // namespace tavelin::app::ui::response
