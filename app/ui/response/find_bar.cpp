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

bool FindBarMemory::was_open(TabId tab) const {
    const auto found = open_.find(tab);
    return found != open_.end() && found->second;
}

std::string match_count_text(const TabSearch& search) {
    if (!search.matches.empty()) return fmt::format("{}/{}", search.current + 1, search.matches.size());
    if (!search.query.empty()) return "no matches";
    return {};
}

void find_bar(Frame& frame, const Tab& tab, bool escape_is_ours, std::vector<Action>& actions) {
    toolkit::Toolkit& kit = *frame.toolkit;
    toolkit::InputLayer& input = kit.input();
    // Escape pressed anywhere closes the bar, also one a field drawn earlier took to give up the
    // keyboard. Taken before the find field, which would otherwise only give up the keyboard on it.
    bool close = escape_is_ours && input.pressed(toolkit::Key::Escape);
    if (close) input.take(toolkit::Key::Escape);

    const std::string name = fmt::format("find-{}", tab.id);
    ImGui::PushID(name.c_str());
    // The field asks for the keyboard only when the bar opens and after Enter (a focus owed in
    // per-id memory), so that the URL field or the body editor can have it otherwise.
    ImGuiStorage* memory = ImGui::GetStateStorage();
    const ImGuiID refocus_key = ImGui::GetID("refocus");
    const bool opened = !kit.memory<FindBarMemory>().was_open(tab.id);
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
