#include "app/ui/windows/env_editor_field.hpp"

#include <imgui.h>

#include "app/ui/toolkit/widgets.hpp"

namespace tavelin::app::ui::windows {

bool env_editor_field(Frame& frame, const std::string& id, std::string& text, float width, bool mono) {
    (void)width;
    ImGui::AlignTextToFramePadding();
    toolkit::label(*frame.toolkit, text, mono ? toolkit::TextStyle::Mono : toolkit::TextStyle::Normal, id);
    return false;
}

}  // namespace tavelin::app::ui::windows
