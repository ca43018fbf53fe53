/*
 * Draws text in a given colour and font, then, when probes are attached, records its id, text,
 * colour and screen rectangle.
 */
#include "app/ui/windows/history_label.hpp"

#include <imgui.h>

#include <string>

namespace tavelin::app::ui::windows {

void coloured_label(toolkit::Toolkit& kit, std::string_view text, toolkit::Rgb colour, toolkit::FontRole font,
                    std::string_view id) {
    ImGui::PushFont(kit.font(font));
    // Each push needs its pop before the function returns, or the colour and font would leak into
    // later widgets.
    ImGui::PushStyleColor(ImGuiCol_Text, colour.packed());
    ImGui::TextUnformatted(text.data(), text.data() + text.size());
    ImGui::PopStyleColor();
    ImGui::PopFont();
    if (kit.probes() == nullptr) return;
    // These read the last submitted item, so no other widget may come between the text and here.
    const ImVec2 min = ImGui::GetItemRectMin();
    const ImVec2 max = ImGui::GetItemRectMax();
    kit.record(toolkit::Probe{toolkit::ProbeKind::Label,
                              std::string(id),
                              std::string(text),
                              toolkit::Rect{min.x, min.y, max.x - min.x, max.y - min.y},
                              true,
                              false,
                              colour,
                              {}});
}

}  // namespace tavelin::app::ui::windows
