/*
 * Draws one line of editable text with the shared text_edit widget, which changes the caller's
 * string in place, and reports whether that happened in this frame.
 */
#include "app/ui/windows/env_editor_field.hpp"

#include <imgui.h>

#include "app/ui/widgets/text_edit.hpp"

namespace tavelin::app::ui::windows {

bool env_editor_field(Frame& frame, const std::string& id, std::string& text, float width, bool mono) {
    toolkit::Toolkit& kit = *frame.toolkit;
    // Points: the widget scales its width itself.
    const widgets::TextEditResult result = widgets::text_edit(
        kit, text,
        {.id = id, .width = width, .font = mono ? toolkit::FontRole::Mono : toolkit::FontRole::Body});
    return result.changed;
}

}  // namespace tavelin::app::ui::windows
