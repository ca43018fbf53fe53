#pragma once

// JSON colouring for the body editor and the response body view: one lenient pass over the
// bytes, which need not be valid JSON. Tokens never run past a line feed, so a broken line
// leaves the next one coloured afresh.

#include <string_view>
#include <vector>

#include "app/ui/widgets/color_span.hpp"
#include "app/ui/widgets/syntax_colors.hpp"

namespace tavelin::app::ui::widgets {

// The spans of the tokens found, in text order, without overlaps.
std::vector<ColorSpan> highlight_json(std::string_view text, const SyntaxColors& colours);

}  // namespace tavelin::app::ui::widgets
