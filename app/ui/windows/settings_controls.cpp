#include "app/ui/windows/settings_controls.hpp"

#include <imgui.h>

#include <string>

#include <fmt/format.h>

#include "app/ui/toolkit/widgets.hpp"

namespace tavelin::app::ui::windows {

namespace {

constexpr float drag_speed = 0.25f;

void record_last(const toolkit::Toolkit& kit, std::string_view id, std::string text, bool selected) {
    if (kit.probes() == nullptr) return;
    const ImVec2 min = ImGui::GetItemRectMin();
    const ImVec2 max = ImGui::GetItemRectMax();
    kit.record(toolkit::Probe{toolkit::ProbeKind::Other,
                              std::string(id),
                              std::move(text),
                              toolkit::Rect{min.x, min.y, max.x - min.x, max.y - min.y},
                              true,
                              selected,
                              kit.colours().normal,
                              {}});
}

// The toolkit's label: visible text, then the id after "##" so that equal texts differ.
std::string toolkit_label(std::string_view text, std::string_view id) {
    return fmt::format("{}##{}", text, id);
}

// "%" is the only character the toolkit's format reads specially.
std::string escaped(std::string_view text) {
    std::string out;
    for (const char c : text) {
        out += c;
        if (c == '%') out += '%';
    }
    return out;
}

}  // namespace

bool radio(toolkit::Toolkit& kit, std::string_view text, bool active, std::string_view id) {
    ImGui::PushFont(kit.font(toolkit::FontRole::Body));
    const bool clicked = ImGui::RadioButton(toolkit_label(text, id).c_str(), active);
    ImGui::PopFont();
    record_last(kit, id, std::string(text), active);
    return clicked && !active;
}

bool checkbox(toolkit::Toolkit& kit, std::string_view text, bool& value, std::string_view id) {
    ImGui::PushFont(kit.font(toolkit::FontRole::Body));
    const bool clicked = ImGui::Checkbox(toolkit_label(text, id).c_str(), &value);
    ImGui::PopFont();
    record_last(kit, id, std::string(text), value);
    return clicked;
}

bool drag_count(toolkit::Toolkit& kit, std::string_view id, std::uint64_t& value, CountRange range,
                std::string_view suffix) {
    std::uint64_t shown = value;
    const std::string format = "%llu" + escaped(suffix);
    ImGui::PushFont(kit.font(toolkit::FontRole::Body));
    ImGui::SetNextItemWidth(kit.pt(settings_control_width));
    const bool moved =
        ImGui::DragScalar(toolkit_label("", id).c_str(), ImGuiDataType_U64, &shown, drag_speed, &range.min,
                          &range.max, format.c_str(), ImGuiSliderFlags_AlwaysClamp);
    ImGui::PopFont();
    const std::uint64_t held = clamp_count(shown, range);
    const bool changed = moved && held != value;
    if (changed) value = held;
    record_last(kit, id, fmt::format("{}{}", value, suffix), false);
    return changed;
}

bool zoom_slider(toolkit::Toolkit& kit, std::string_view id, float& zoom) {
    int percent = zoom_percent(zoom);
    const std::string text = zoom_text(zoom);
    ImGui::PushFont(kit.font(toolkit::FontRole::Body));
    ImGui::SetNextItemWidth(kit.pt(settings_control_width));
    const bool moved =
        ImGui::SliderInt(toolkit_label("", id).c_str(), &percent, zoom_percent_min, zoom_percent_max,
                         escaped(text).c_str(), ImGuiSliderFlags_AlwaysClamp);
    ImGui::PopFont();
    bool changed = false;
    // Only a moved slider writes: a stored zoom between two steps stays as it is until then.
    if (moved && percent != zoom_percent(zoom)) {
        zoom = zoom_of_percent(percent);
        changed = true;
    }
    record_last(kit, id, text, false);
    return changed;
}

}  // namespace tavelin::app::ui::windows
