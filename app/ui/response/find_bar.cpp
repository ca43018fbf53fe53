#include "app/ui/response/find_bar.hpp"

#include <imgui.h>
#include <imgui_internal.h>
#include <imgui_stdlib.h>

#include <fmt/format.h>

#include "app/ui/toolkit/input.hpp"
#include "app/ui/toolkit/widgets.hpp"

namespace tavelin::app::ui::response {

namespace {

using toolkit::TextStyle;

constexpr float field_width = 180.0f;

}  // namespace

std::string match_count_text(const TabSearch& search) {
    if (!search.matches.empty()) return fmt::format("{}/{}", search.current + 1, search.matches.size());
    if (!search.query.empty()) return "no matches";
    return {};
}

void find_bar(Frame& frame, const Tab& tab, bool escape_is_ours, std::vector<Action>& actions) {
    toolkit::Toolkit& kit = *frame.toolkit;
    toolkit::InputLayer& input = kit.input();
    // Taken before the field, which would otherwise undo its edit on the same key.
    bool close = escape_is_ours && input.take(toolkit::Key::Escape);

    const std::string name = fmt::format("find-{}", tab.id);
    ImGui::PushID(name.c_str());
    const ImGuiID field = ImGui::GetID("##field");
    ImGuiStorage* memory = ImGui::GetStateStorage();
    // Per-id memory: the frame the bar was last drawn in. The field asks for the focus only in
    // the frame the bar opens, so that the URL field or the body editor can take it later.
    const ImGuiID shown_key = ImHashStr("shown", 0, field);
    const int frame_number = ImGui::GetFrameCount();
    const bool opened = memory->GetInt(shown_key, -2) != frame_number - 1;
    memory->SetInt(shown_key, frame_number);
    bool focus = opened;

    // Enter steps through the matches without leaving the field: the field never sees it.
    if (ImGui::GetActiveID() == field) {
        for (toolkit::KeyPress& press : input.presses()) {
            if (press.taken || press.key != toolkit::Key::Enter || press.mods.ctrl || press.mods.super)
                continue;
            input.take_press(press);
            actions.push_back(action::SearchStep{tab.id, press.mods.shift ? -1 : 1});
            focus = true;
        }
    }

    std::string query = tab.search.query;
    if (focus && ImGui::GetActiveID() != field) ImGui::SetKeyboardFocusHere();
    ImGui::SetNextItemWidth(kit.pt(field_width));
    if (ImGui::InputTextWithHint("##field", "Find", &query))
        actions.push_back(action::SearchQuery{tab.id, query});
    if (kit.probes() != nullptr) {
        const ImVec2 min = ImGui::GetItemRectMin();
        const ImVec2 max = ImGui::GetItemRectMax();
        kit.record(toolkit::Probe{toolkit::ProbeKind::Other,
                                  "find-field",
                                  query,
                                  toolkit::Rect{min.x, min.y, max.x - min.x, max.y - min.y},
                                  true,
                                  ImGui::GetActiveID() == field,
                                  kit.colours().normal,
                                  {}});
    }
    ImGui::PopID();

    const std::string count = match_count_text(tab.search);
    if (!count.empty()) {
        ImGui::SameLine();
        toolkit::label(kit, count, tab.search.matches.empty() ? TextStyle::Weak : TextStyle::Normal,
                       "find-count");
    }
    ImGui::SameLine();
    if (toolkit::button(kit, "Prev", {.id = "find-prev"})) actions.push_back(action::SearchStep{tab.id, -1});
    ImGui::SameLine();
    if (toolkit::button(kit, "Next", {.id = "find-next"})) actions.push_back(action::SearchStep{tab.id, 1});
    ImGui::SameLine();
    if (toolkit::button(kit, "\u00D7", {.id = "find-close"})) close = true;
    if (close) actions.push_back(action::SearchOpen{tab.id, false});
}

}  // namespace tavelin::app::ui::response
