/*
 * Builds each control from an ImGui item that senses the mouse plus text or a shape painted over
 * it through the window's draw list. The three drawing functions push the caller's id first, so
 * that their fixed "##" labels stay distinct, and then report themselves through record_item. That
 * report reads the rectangle of the item ImGui handled last, so it has to run before another item
 * is submitted.
 */
#include "app/ui/sidebar/items.hpp"

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "app/ui/toolkit/glyphs.hpp"
#include "app/ui/toolkit/widgets.hpp"

namespace tavelin::app::ui::sidebar {

namespace {

// ImGui reports two corners while Rect holds an origin and a size: corners (10, 20) and (110, 38)
// give {10, 20, 100, 18}.
toolkit::Rect last_rect() {
    const ImVec2 min = ImGui::GetItemRectMin();
    const ImVec2 max = ImGui::GetItemRectMax();
    return toolkit::Rect{min.x, min.y, max.x - min.x, max.y - min.y};
}

}  // namespace

void record_rect(const toolkit::Toolkit& kit, toolkit::ProbeKind kind, std::string_view id,
                 std::string_view text, toolkit::Rect rect, toolkit::Rgb colour, bool selected) {
    // Returning here, before the Probe is built, spares frames that collect no probes the string
    // copies.
    if (kit.probes() == nullptr) return;
    kit.record(toolkit::Probe{kind, std::string(id), std::string(text), rect, true, selected, colour, {}});
}

void record_item(const toolkit::Toolkit& kit, toolkit::ProbeKind kind, std::string_view id,
                 std::string_view text, toolkit::Rgb colour, bool selected) {
    record_rect(kit, kind, id, text, last_rect(), colour, selected);
}

bool menu_item(toolkit::Toolkit& kit, std::string_view text, std::string_view id, std::string_view hover) {
    const std::string shown = toolkit::atlas_text(text);
    ImGui::PushID(id.data(), id.data() + id.size());
    ImGui::PushFont(kit.font(toolkit::FontRole::Body));
    const ImVec2 size = ImGui::CalcTextSize(shown.data(), shown.data() + shown.size());
    // Laid out as wide as its text, so that the menu grows to fit it, and clickable over the
    // menu's whole width. Its text is drawn here, so that "##" in it is never read as an id.
    const bool clicked = ImGui::Selectable("##item", false, ImGuiSelectableFlags_SpanAvailWidth,
                                           ImVec2(std::max(size.x, 1.0f), 0.0f));
    const ImVec2 min = ImGui::GetItemRectMin();
    const toolkit::Rgb colour = kit.colours().normal;
    ImGui::GetWindowDrawList()->AddText(min, colour.packed(), shown.data(), shown.data() + shown.size());
    ImGui::PopFont();
    ImGui::PopID();
    // Popping the font and the id submits no item, so the last rectangle is still the
    // Selectable's.
    record_item(kit, toolkit::ProbeKind::Button, id, text, colour);
    if (!hover.empty()) toolkit::hover_text(kit, hover);
    return clicked;
}

Clicks clickable_name(toolkit::Toolkit& kit, std::string_view text, std::string_view id, bool highlighted) {
    const std::string shown = toolkit::atlas_text(text);
    ImGui::PushFont(kit.font(toolkit::FontRole::Strong));
    const ImVec2 size = ImGui::CalcTextSize(shown.data(), shown.data() + shown.size());
    ImGui::PushID(id.data(), id.data() + id.size());
    // InvisibleButton asserts on a zero size, so an empty name still gets an item one pixel wide.
    ImGui::InvisibleButton("##name", ImVec2(std::max(size.x, 1.0f), std::max(size.y, 1.0f)),
                           ImGuiButtonFlags_MouseButtonLeft | ImGuiButtonFlags_MouseButtonRight);
    ImGui::PopID();
    Clicks clicks;
    // IsItemClicked is true on the frame the mouse button goes down, whereas the result of
    // InvisibleButton that expand_arrow returns comes on release.
    clicks.primary = ImGui::IsItemClicked(ImGuiMouseButton_Left);
    clicks.secondary = ImGui::IsItemClicked(ImGuiMouseButton_Right);
    const toolkit::Rgb colour = highlighted ? kit.colours().strong : kit.colours().normal;
    const ImVec2 min = ImGui::GetItemRectMin();
    ImDrawList* draw = ImGui::GetWindowDrawList();
    draw->AddText(min, colour.packed(), shown.data(), shown.data() + shown.size());
    if (highlighted) {
        const float thickness = std::max(1.0f, kit.pt(1.0f));
        // Keeps the underline on a whole pixel inside the text's box: a top of 10, a height of
        // 16.5 and a thickness of 1 give floor(25.5) = 25.
        const float y = std::floor(min.y + size.y - thickness);
        draw->AddLine(ImVec2(min.x, y), ImVec2(min.x + size.x, y), colour.packed(), thickness);
    }
    ImGui::PopFont();
    record_item(kit, toolkit::ProbeKind::Label, id, text, colour, highlighted);
    return clicks;
}

bool expand_arrow(toolkit::Toolkit& kit, std::string_view id, bool open) {
    const float height = ImGui::GetFrameHeight();
    const float width = ImGui::GetFontSize() + ImGui::GetStyle().FramePadding.x;
    ImGui::PushID(id.data(), id.data() + id.size());
    const bool clicked = ImGui::InvisibleButton("##arrow", ImVec2(width, height));
    ImGui::PopID();
    const ImVec2 min = ImGui::GetItemRectMin();
    const toolkit::Rgb colour = kit.colours().normal;
    // Centres a square of the font size in the row: a height of 24 and a font size of 16 move the
    // arrow down by 4.
    const ImVec2 at(min.x, min.y + (height - ImGui::GetFontSize()) / 2.0f);
    ImGui::RenderArrow(ImGui::GetWindowDrawList(), at, colour.packed(), open ? ImGuiDir_Down : ImGuiDir_Right,
                       0.7f);
    record_item(kit, toolkit::ProbeKind::Button, id, open ? "open" : "closed", colour, open);
    return clicked;
}

}  // namespace tavelin::app::ui::sidebar
