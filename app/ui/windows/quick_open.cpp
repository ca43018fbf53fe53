#include "app/ui/windows/quick_open.hpp"

#include <imgui.h>

#include <string>

#include <fmt/format.h>

#include "app/ui/toolkit/glyphs.hpp"
#include "app/ui/toolkit/widgets.hpp"
#include "app/ui/windows/quick_open_field.hpp"

namespace tavelin::app::ui::windows {

namespace {

using toolkit::Key;

constexpr float window_width = 520.0f;
constexpr float window_height = 360.0f;
constexpr float window_top = 60.0f;

void open_and_close(const QuickOpenCandidate& row, std::vector<Action>& actions) {
    actions.push_back(action::OpenRequest{row.file, row.index});
    actions.push_back(action::QuickOpen{std::nullopt});
}

}  // namespace

void quick_open(Frame& frame, const AppState& state, std::vector<Action>& actions) {
    if (!state.quick_open) return;
    if (state.collections.empty()) {
        actions.push_back(action::QuickOpen{std::nullopt});
        actions.push_back(action::Error{"Open a collection to quick-open its requests"});
        return;
    }
    toolkit::Toolkit& kit = *frame.toolkit;
    const QuickOpenRanking ranking = rank_quick_open(state, *state.quick_open);

    // Taken before the window is drawn, so that the query field never sees them; held Ctrl
    // makes them someone else's.
    toolkit::InputLayer& input = kit.input();
    if (input.take(Key::Escape)) {
        actions.push_back(action::QuickOpen{std::nullopt});
        return;
    }
    if (input.take(Key::Enter)) {
        if (ranking.selected < ranking.rows.size()) {
            open_and_close(ranking.rows[ranking.selected], actions);
        } else {
            actions.push_back(action::QuickOpen{std::nullopt});
        }
        return;
    }
    const bool up = input.take(Key::Up);
    const bool down = input.take(Key::Down);
    QuickOpen edited = *state.quick_open;
    edited.selected = move_selection(edited.selected, ranking.selected, ranking.rows.size(), up, down);

    const ImGuiViewport* viewport = ImGui::GetMainViewport();
    ImGui::SetNextWindowPos(
        ImVec2(viewport->WorkPos.x + viewport->WorkSize.x / 2.0f, viewport->WorkPos.y + kit.pt(window_top)),
        ImGuiCond_Always, ImVec2(0.5f, 0.0f));
    ImGui::SetNextWindowSize(ImVec2(kit.pt(window_width), kit.pt(window_height)), ImGuiCond_Always);
    constexpr ImGuiWindowFlags flags = ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoResize |
                                       ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoCollapse |
                                       ImGuiWindowFlags_NoSavedSettings;
    if (ImGui::Begin(quick_open_title, nullptr, flags)) {
        QuickOpenRanking shown = ranking;
        shown.selected = static_cast<std::size_t>(edited.selected);
        if (shown.selected >= shown.rows.size()) shown.selected = ranking.selected;
        quick_open_window(frame, shown, edited, up || down, actions);
    }
    ImGui::End();

    if (edited != *state.quick_open) actions.push_back(action::QuickOpen{edited});
}

void quick_open_window(Frame& frame, const QuickOpenRanking& ranking, QuickOpen& edited,
                       bool scroll_to_selected, std::vector<Action>& actions) {
    if (quick_open_field(frame, edited.query)) edited.selected = 0;
    ImGui::Separator();
    if (ImGui::BeginChild("quick-open-rows", ImVec2(0.0f, 0.0f))) {
        quick_open_rows(frame, ranking, scroll_to_selected, actions);
    }
    ImGui::EndChild();
}

void quick_open_rows(Frame& frame, const QuickOpenRanking& ranking, bool scroll_to_selected,
                     std::vector<Action>& actions) {
    toolkit::Toolkit& kit = *frame.toolkit;
    if (ranking.rows.empty()) {
        toolkit::label(kit, "No matching requests", toolkit::TextStyle::Weak, "quick-open-empty");
        return;
    }
    ImGui::PushFont(kit.font(toolkit::FontRole::Body));
    for (std::size_t n = 0; n < ranking.rows.size(); ++n) {
        const QuickOpenCandidate& row = ranking.rows[n];
        const std::string text = fmt::format("{}    {}", row.label, row.location);
        const bool selected = n == ranking.selected;
        ImGui::PushID(static_cast<int>(n));
        const std::string shown = toolkit::needs_atlas_mapping(text) ? toolkit::atlas_text(text) : text;
        const bool clicked = ImGui::Selectable((shown + "##row").c_str(), selected);
        ImGui::PopID();
        if (kit.probes() != nullptr) {
            const ImVec2 min = ImGui::GetItemRectMin();
            const ImVec2 max = ImGui::GetItemRectMax();
            kit.record(toolkit::Probe{toolkit::ProbeKind::Other,
                                      fmt::format("quick-open-row-{}", n),
                                      text,
                                      toolkit::Rect{min.x, min.y, max.x - min.x, max.y - min.y},
                                      true,
                                      selected,
                                      kit.colours().normal,
                                      {}});
        }
        if (selected && scroll_to_selected) ImGui::SetScrollHereY();
        if (clicked) open_and_close(row, actions);
    }
    ImGui::PopFont();
}

}  // namespace tavelin::app::ui::windows
