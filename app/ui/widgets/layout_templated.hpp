#pragma once

// Placeholder colouring: one span per "{{name}}", braces included, in the variable colour when
// the name is defined (or no context is given), else in the undefined colour.

#include <string_view>
#include <vector>

#include "app/ui/widgets/color_span.hpp"
#include "app/ui/widgets/syntax_colors.hpp"
#include "core/template/context.hpp"

namespace tavelin::app::ui::widgets {

// `context` may be null: every placeholder is then taken as defined.
std::vector<ColorSpan> layout_templated(std::string_view text, const template_::VarContext* context,
                                        const SyntaxColors& colours);

}  // namespace tavelin::app::ui::widgets
