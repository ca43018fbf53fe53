#include "app/ui/windows/quick_open_field.hpp"

#include <imgui.h>

#include "app/ui/widgets/text_edit.hpp"

namespace tavelin::app::ui::windows {

bool quick_open_field(Frame& frame, std::string& query) {
    toolkit::Toolkit& kit = *frame.toolkit;
    // The field asks for the keyboard every frame (the widget does nothing while it has it, so
    // the caret and selection stay where the user put them), except while another widget is
    // being pressed (a row clicked must get its release) or a menu is open (taking the focus
    // would close it).
    const bool another_pressed = ImGui::IsAnyItemActive();
    const bool menu_open = ImGui::IsPopupOpen("", ImGuiPopupFlags_AnyPopupId | ImGuiPopupFlags_AnyPopupLevel);
    const widgets::TextEditResult result =
        widgets::text_edit(kit, query,
                           {.id = "quick-open",
                            .hint = "Type to find a request\u2026",
                            .font = toolkit::FontRole::Body,
                            .request_focus = !another_pressed && !menu_open});
    return result.changed;
}

}  // namespace tavelin::app::ui::windows
