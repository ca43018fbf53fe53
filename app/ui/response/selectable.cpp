/*
 * Wraps ImGui's Selectable to be as wide as its text and to report itself when probes are
 * collected, and draws the vertical line that parts groups within a row.
 */
#include "app/ui/response/selectable.hpp"

#include <imgui.h>
#include <imgui_internal.h>

#include <string>

#include "app/ui/toolkit/widgets.hpp"

namespace tavelin::app::ui::response {

bool selectable(toolkit::Toolkit& kit, std::string_view text, bool selected, std::string_view id) {
    // ImGui shows only what stands before "##" but takes the whole string as the identity, so
    // equal texts with different ids stay separate widgets.
    const std::string key = std::string(text) + "##" + std::string(id);
    // Given explicitly because Selectable with a zero width stretches over the available width.
    const ImVec2 size = ImGui::CalcTextSize(text.data(), text.data() + text.size());
    const bool clicked = ImGui::Selectable(key.c_str(), selected, ImGuiSelectableFlags_None, size);
    if (kit.probes() != nullptr) {
        const ImVec2 min = ImGui::GetItemRectMin();
        const ImVec2 max = ImGui::GetItemRectMax();
        kit.record(toolkit::Probe{toolkit::ProbeKind::Button,
                                  std::string(id),
                                  std::string(text),
                                  toolkit::Rect{min.x, min.y, max.x - min.x, max.y - min.y},
                                  true,
                                  selected,
                                  kit.colours().normal,
                                  {}});
    }
    return clicked;
}

void row_separator() {
    // A SameLine on both sides is needed: the first keeps the line in the current row, the second
    // lets the next widget follow it.
    ImGui::SameLine();
    ImGui::SeparatorEx(ImGuiSeparatorFlags_Vertical);
    ImGui::SameLine();
}

}  // namespace tavelin::app::ui::response
