#include "app/ui/response/find_bar.hpp"

#include <imgui.h>

#include <fmt/format.h>

#include "app/ui/toolkit/input.hpp"
#include "app/ui/toolkit/widgets.hpp"
#include "app/ui/widgets/text_edit.hpp"

namespace tavelin::app::ui::response {

namespace {

using toolkit::TextStyle;

constexpr float field_width = 180.0f;

// Whether the Enter that the field took this frame came with Shift.
bool enter_shifted(const toolkit::InputLayer& input) {
    for (const toolkit::KeyPress& press : input.presses()) {
        if (press.key == toolkit::Key::Enter) return press.mods.shift;
    }
    return input.mods().shift;
}

}  // namespace

std::string match_count_text(const TabSearch& search) {
    if (!search.matches.empty()) return fmt::format("{}/{}", search.current + 1, search.matches.size());
    if (!search.query.empty()) return "no matches";
    return {};
}

void find_bar(Frame& frame, const Tab& tab, bool escape_is_ours, std::vector<Action>& actions) {
    toolkit::Toolkit& kit = *frame.toolkit;
    toolkit::InputLayer& input = kit.input();
    // Taken before the field, which would otherwise only give up the keyboard on it.
    bool close = escape_is_ours && input.take(toolkit::Key::Escape);

    const std::string name = fmt::format("find-{}", tab.id);
    ImGui::PushID(name.c_str());
    // Per-id memory: the frame the bar was last drawn in, and a focus owed after a step. The field
    // asks for the keyboard only when the bar opens and after Enter, so that the URL field or the
    // body editor can have it otherwise.
    ImGuiStorage* memory = ImGui::GetStateStorage();
    const ImGuiID shown_key = ImGui::GetID("shown");
    const ImGuiID refocus_key = ImGui::GetID("refocus");
    const int frame_number = ImGui::GetFrameCount();
    const bool opened = memory->GetInt(shown_key, -2) != frame_number - 1;
    memory->SetInt(shown_key, frame_number);
    const bool refocus = memory->GetBool(refocus_key, false);
    memory->SetBool(refocus_key, false);

    std::string query = tab.search.query;
    const widgets::TextEditResult field = widgets::text_edit(kit, query,
                                                             {.id = "find-field",
                                                              .width = field_width,
                                                              .hint = "Find",
                                                              .font = toolkit::FontRole::Body,
                                                              .request_focus = opened || refocus});
    ImGui::PopID();
    if (field.changed) actions.push_back(action::SearchQuery{tab.id, query});
    if (field.lost_focus && field.enter_pressed) {
        actions.push_back(action::SearchStep{tab.id, enter_shifted(input) ? -1 : 1});
        // Enter steps through the matches without leaving the field.
        memory->SetBool(refocus_key, true);
    }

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
