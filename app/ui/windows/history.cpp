/*
 * Draws the request history as a count, a "Clear" button and a scrolling five-column table. The
 * window function sets up the child region and the table, and the rows function fills them, so it
 * must run between BeginTable and EndTable and produce the five cells in column order. State is
 * only read: a press on "Clear" or "Open" appends an action to the caller's list, and the rows
 * being drawn stay as they are for the rest of the frame.
 */
#include "app/ui/windows/history.hpp"

#include <imgui.h>

#include <fmt/format.h>

#include "app/ui/toolkit/widgets.hpp"
#include "app/ui/widgets/method_color.hpp"
#include "app/ui/windows/history_label.hpp"
#include "app/ui/windows/history_text.hpp"

namespace tavelin::app::ui::windows {

namespace {

using toolkit::TextStyle;

constexpr std::string_view no_status = "\u2014";

}  // namespace

void history_window(Frame& frame, const AppState& state, std::vector<Action>& actions) {
    toolkit::Toolkit& kit = *frame.toolkit;
    // Lowers the count's text to the baseline of the framed button that shares its line.
    ImGui::AlignTextToFramePadding();
    toolkit::label(kit, fmt::format("{} request(s)", state.history.size()), TextStyle::Normal,
                   "history-count");
    ImGui::SameLine();
    if (toolkit::button(kit, "Clear", {.id = "history-clear"})) actions.push_back(action::ClearHistory{});
    ImGui::Separator();
    if (ImGui::BeginChild("history-scroll", ImVec2(0.0f, 0.0f))) {
        if (ImGui::BeginTable("history", 5, ImGuiTableFlags_RowBg | ImGuiTableFlags_SizingFixedFit)) {
            // The URL takes the width the other columns leave and is clipped there; its hover
            // text has it whole.
            for (int column = 0; column < 5; ++column) {
                ImGui::TableSetupColumn(nullptr, column == 3 ? ImGuiTableColumnFlags_WidthStretch
                                                             : ImGuiTableColumnFlags_WidthFixed);
            }
            history_rows(frame, state, kit.dark(), actions);
            ImGui::EndTable();
        }
    }
    // ImGui wants EndChild even when BeginChild returned false, whereas EndTable may only follow a
    // BeginTable that returned true.
    ImGui::EndChild();
}

void history_rows(Frame& frame, const AppState& state, bool dark, std::vector<Action>& actions) {
    toolkit::Toolkit& kit = *frame.toolkit;
    for (std::size_t row = 0; row < state.history.size(); ++row) {
        // Walks the list from its end: with 3 entries, row 0 shows index 2 and row 2 shows index
        // 0.
        const std::size_t index = state.history.size() - 1 - row;
        const HistoryEntry& entry = state.history[index];
        // Ids come from the history index, not the row, so an entry appended at the end shifts the
        // older rows down without changing their ids.
        ImGui::PushID(static_cast<int>(index));
        ImGui::TableNextRow();
        ImGui::TableNextColumn();
        ImGui::AlignTextToFramePadding();
        coloured_label(kit, history_time_text(entry.at), kit.colours().weak, toolkit::FontRole::Mono,
                       fmt::format("history-time-{}", index));
        ImGui::TableNextColumn();
        // A status wins over an error, so an entry with both shows the number and no error text;
        // an entry with neither shows the dash.
        if (entry.status) {
            coloured_label(kit, fmt::format("{}", *entry.status), status_colour(*entry.status, dark),
                           toolkit::FontRole::Body, fmt::format("history-status-{}", index));
        } else if (entry.error) {
            toolkit::label(kit, "ERR", TextStyle::Error, fmt::format("history-status-{}", index));
            toolkit::hover_text(kit, *entry.error);
        } else {
            toolkit::label(kit, no_status, TextStyle::Normal, fmt::format("history-status-{}", index));
        }
        ImGui::TableNextColumn();
        coloured_label(kit, entry.method, widgets::method_color(entry.method, dark), toolkit::FontRole::Mono,
                       fmt::format("history-method-{}", index));
        ImGui::TableNextColumn();
        // The text is cut to 70 characters before the column clips whatever is still too wide.
        toolkit::label(kit, first_chars(entry.url, history_url_chars), TextStyle::Normal,
                       fmt::format("history-url-{}", index));
        toolkit::hover_text(kit, history_entry_tooltip(entry.url, entry.duration_ms, entry.env));
        ImGui::TableNextColumn();
        const std::string open_id = fmt::format("history-open-{}", index);
        if (toolkit::button(kit, "Open", {.id = open_id, .small = true})) {
            actions.push_back(action::RestoreHistory{index});
        }
        toolkit::hover_text(kit, "Restore into a new tab");
        ImGui::PopID();
    }
}

}  // namespace tavelin::app::ui::windows
