/*
 * Runs one frame of quick open in two steps that share a QuickOpenPass. The prepare step ranks the
 * requests and takes the keys; if it returns true, the window step draws the query field and the
 * ranked rows. Edits to the query and the selection go into the pass's working copy, while opening
 * a request or closing appends actions and sets the closed flag. The rows come from the ranking
 * made before the field was drawn, so newly typed text shows its results only after the next
 * ranking.
 */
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

void open_and_close(const QuickOpenCandidate& row, QuickOpenPass& pass, std::vector<Action>& actions) {
    // Row file and index identify the request; the open action is queued ahead of the one that
    // closes quick open.
    actions.push_back(action::OpenRequest{row.file, row.index});
    actions.push_back(action::QuickOpen{std::nullopt});
    pass.closed = true;
}

void close(QuickOpenPass& pass, std::vector<Action>& actions) {
    actions.push_back(action::QuickOpen{std::nullopt});
    pass.closed = true;
}

}  // namespace

bool quick_open_prepare(Frame& frame, const AppState& state, QuickOpenPass& pass,
                        std::vector<Action>& actions) {
    if (state.collections.empty()) {
        close(pass, actions);
        actions.push_back(action::Error{"Open a collection to quick-open its requests"});
        return false;
    }
    // Ranked before the dialog check, because the window is still drawn beneath a dialog and needs
    // its rows.
    pass.ranking = rank_quick_open(state, pass.edited);
    // A dialog stands above quick open: its Enter and Escape are the dialog's.
    if (state.dialog) return true;

    // Taken before the window is drawn, so that the query field never sees them; with Ctrl held
    // they are someone else's.
    toolkit::InputLayer& input = frame.toolkit->input();
    if (input.take(Key::Escape)) {
        close(pass, actions);
        return false;
    }
    if (input.take(Key::Enter)) {
        // With no matches, selected is 0 and so is the row count, so Enter just closes.
        if (pass.ranking.selected < pass.ranking.rows.size()) {
            open_and_close(pass.ranking.rows[pass.ranking.selected], pass, actions);
        } else {
            close(pass, actions);
        }
        return false;
    }
    const bool up = input.take(Key::Up);
    const bool down = input.take(Key::Down);
    // Without an arrow key the stored selection comes back unclamped, so a list that is short for
    // the moment does not alter it.
    pass.edited.selected =
        move_selection(pass.edited.selected, pass.ranking.selected, pass.ranking.rows.size(), up, down);
    pass.arrow = up || down;
    return true;
}

void quick_open_window(Frame& frame, const AppState& /*state*/, QuickOpenPass& pass,
                       std::vector<Action>& actions) {
    // The row shown selected: the one the arrows moved to, else the stored one clamped.
    const std::size_t selected =
        pass.arrow ? static_cast<std::size_t>(pass.edited.selected) : pass.ranking.selected;
    // A changed query puts the selection back on the best match; the local copy above was read
    // first, so this frame's highlight stays where it was.
    if (quick_open_field(frame, pass.edited.query)) pass.edited.selected = 0;
    ImGui::Separator();
    if (ImGui::BeginChild("quick-open-rows", ImVec2(0.0f, 0.0f))) {
        quick_open_rows(frame, pass.ranking, selected, pass.arrow, pass, actions);
    }
    ImGui::EndChild();
}

void quick_open_rows(Frame& frame, const QuickOpenRanking& ranking, std::size_t selected,
                     bool scroll_to_selected, QuickOpenPass& pass, std::vector<Action>& actions) {
    toolkit::Toolkit& kit = *frame.toolkit;
    if (ranking.rows.empty()) {
        toolkit::label(kit, "No matching requests", toolkit::TextStyle::Weak, "quick-open-empty");
        return;
    }
    ImGui::PushFont(kit.font(toolkit::FontRole::Body));
    for (std::size_t n = 0; n < ranking.rows.size(); ++n) {
        const QuickOpenCandidate& row = ranking.rows[n];
        const std::string text = fmt::format("{}    {}", row.label, row.location);
        const bool is_selected = n == selected;
        // Two requests may have the same label and location; the row number keeps their ImGui ids
        // apart.
        ImGui::PushID(static_cast<int>(n));
        const std::string shown = toolkit::needs_atlas_mapping(text) ? toolkit::atlas_text(text) : text;
        const bool clicked = ImGui::Selectable((shown + "##row").c_str(), is_selected);
        ImGui::PopID();
        if (kit.probes() != nullptr) {
            const ImVec2 min = ImGui::GetItemRectMin();
            const ImVec2 max = ImGui::GetItemRectMax();
            // The probe gets the text as composed, not the atlas-mapped form that was drawn.
            kit.record(toolkit::Probe{toolkit::ProbeKind::Other,
                                      fmt::format("quick-open-row-{}", n),
                                      text,
                                      toolkit::Rect{min.x, min.y, max.x - min.x, max.y - min.y},
                                      true,
                                      is_selected,
                                      kit.colours().normal,
                                      {}});
        }
        if (is_selected && scroll_to_selected) ImGui::SetScrollHereY();
        // Once the pass is closed, a click must not queue a second open and close.
        if (clicked && !pass.closed) open_and_close(row, pass, actions);
    }
    ImGui::PopFont();
}

}  // namespace tavelin::app::ui::windows
