#pragma once

// The two layout callbacks that request-text fields hand the text widget: the single-line one
// (placeholder colours, never wrapped) and the editor one (JSON colours when asked for, then
// placeholder colours over them, wrapped at the width the field offers). Colours are taken from
// the palette and context given here, every time the callback runs.

#include "app/ui/widgets/syntax_colors.hpp"
#include "app/ui/widgets/text_edit.hpp"
#include "core/template/context.hpp"

namespace tavelin::app::ui::widgets::layouter {

// `context` may be null (every placeholder counts as defined); it must outlive the callback's use
// within the frame.
Layouter single_line(const template_::VarContext* context, const SyntaxColors& colours);
Layouter editor(bool json, const template_::VarContext* context, const SyntaxColors& colours);

}  // namespace tavelin::app::ui::widgets::layouter
