#include "app/ui/request/controls.hpp"

#include <imgui.h>

#include <algorithm>
#include <string>

#include "app/ui/toolkit/widgets.hpp"

namespace tavelin::app::ui::request {

namespace {

void record_last(const toolkit::Toolkit& kit, toolkit::ProbeKind kind, std::string_view id,
                 std::string_view text, bool selected) {
    if (kit.probes() == nullptr) return;
    const ImVec2 min = ImGui::GetItemRectMin();
    const ImVec2 max = ImGui::GetItemRectMax();
    kit.record(toolkit::Probe{kind,
                              std::string(id),
                              std::string(text),
                              toolkit::Rect{min.x, min.y, max.x - min.x, max.y - min.y},
                              true,
                              selected,
                              kit.colours().normal,
                              {}});
}

// "text##id": the text shown, the id kept apart from it.
std::string labelled(std::string_view text, std::string_view id) {
    std::string out(text);
    out += "##";
    out += id;
    return out;
}

}  // namespace

bool selectable(toolkit::Toolkit& kit, std::string_view text, bool selected, std::string_view id) {
    ImGui::PushFont(kit.font(toolkit::FontRole::Body));
    const ImVec2 size = ImGui::CalcTextSize(text.data(), text.data() + text.size());
    const bool clicked = ImGui::Selectable(labelled(text, id).c_str(), selected, 0, size);
    ImGui::PopFont();
    record_last(kit, toolkit::ProbeKind::Button, id, text, selected);
    return clicked;
}

bool radio(toolkit::Toolkit& kit, std::string_view text, bool selected, std::string_view id) {
    ImGui::PushFont(kit.font(toolkit::FontRole::Body));
    const bool clicked = ImGui::RadioButton(labelled(text, id).c_str(), selected);
    ImGui::PopFont();
    record_last(kit, toolkit::ProbeKind::Button, id, text, selected);
    return clicked;
}

bool checkbox(toolkit::Toolkit& kit, std::string_view text, bool& ticked, std::string_view id) {
    ImGui::PushFont(kit.font(toolkit::FontRole::Body));
    const bool clicked = ImGui::Checkbox(labelled(text, id).c_str(), &ticked);
    ImGui::PopFont();
    record_last(kit, toolkit::ProbeKind::Button, id, text, ticked);
    return clicked;
}

bool begin_combo(toolkit::Toolkit& kit, std::string_view preview, float width, std::string_view id) {
    ImGui::PushFont(kit.font(toolkit::FontRole::Body));
    // Measured before: once open, the last item is inside the list's own window.
    const ImVec2 at = ImGui::GetCursorScreenPos();
    const toolkit::Rect face{at.x, at.y, kit.pt(width), ImGui::GetFrameHeight()};
    ImGui::SetNextItemWidth(face.w);
    const std::string shown(preview);
    const bool open = ImGui::BeginCombo(labelled("", id).c_str(), shown.c_str());
    // Popped in the window that pushed it: popped inside the open list, it would take the list's
    // texture with it and draw the highlighted entry as a black bar. An open list pops in end_combo.
    if (!open) ImGui::PopFont();
    if (kit.probes() != nullptr) {
        kit.record(toolkit::Probe{toolkit::ProbeKind::Button,
                                  std::string(id),
                                  std::string(preview),
                                  face,
                                  true,
                                  open,
                                  kit.colours().normal,
                                  {}});
    }
    return open;
}

void end_combo() {
    ImGui::EndCombo();
    ImGui::PopFont();
}

float selectable_width(const toolkit::Toolkit& kit, std::string_view text) {
    return toolkit::text_width(kit, text);
}

float radio_width(const toolkit::Toolkit& kit, std::string_view text) {
    ImGui::PushFont(kit.font(toolkit::FontRole::Body));
    const float box = ImGui::GetFrameHeight();
    ImGui::PopFont();
    return box + ImGui::GetStyle().ItemInnerSpacing.x + toolkit::text_width(kit, text);
}

void next_in_row(float width) {
    const float right = ImGui::GetCursorScreenPos().x + ImGui::GetContentRegionAvail().x;
    ImGui::SameLine();
    if (ImGui::GetCursorScreenPos().x + width > right) ImGui::NewLine();
}

bool remove_button(toolkit::Toolkit& kit, std::string_view id, bool hover) {
    // A small button is one text line high; the fields of the row are a frame high.
    ImGui::PushFont(kit.font(toolkit::FontRole::Body));
    const float gap = (ImGui::GetFrameHeight() - ImGui::GetTextLineHeight()) / 2.0f;
    ImGui::PopFont();
    ImGui::SetCursorPosY(ImGui::GetCursorPosY() + std::max(0.0f, gap));
    const bool clicked = toolkit::button(kit, "\u00D7", {.id = id, .small = true});
    if (hover) toolkit::hover_text(kit, "Remove");
    return clicked;
}

void empty_cell() {
    ImGui::TextUnformatted("");
}

}  // namespace tavelin::app::ui::request
