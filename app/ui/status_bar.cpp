/*
 * Draws a single row with the status message on the left and the count of running requests on the
 * right. status_bar sets aside the count's width first and shortens the message to fit the rest;
 * running_requests_label then places the count by absolute position. Both read the same unchanged
 * state within the frame, so the width set aside matches the text drawn. Dismissing a message only
 * queues an action, so the message stays until the state changes.
 */
#include "app/ui/status_bar.hpp"

#include <imgui.h>

#include <algorithm>
#include <array>

#include <fmt/format.h>

#include "app/ui/toolkit/widgets.hpp"

namespace tavelin::app::ui {

namespace {

using toolkit::TextStyle;

constexpr std::string_view dismiss_text = "\u00D7";

}  // namespace

StatusLine status_line(const AppState& state) {
    // Without a status text the error flag is ignored.
    if (!state.status) return StatusLine{StatusLine::Kind::Ready, "Ready"};
    return StatusLine{state.status_is_error ? StatusLine::Kind::Error : StatusLine::Kind::Info,
                      *state.status};
}

std::optional<std::string> running_requests_text(const AppState& state) {
    // Counts tabs: with three open and two of them holding a value in `in_flight`, the text is "2
    // in flight".
    const auto count =
        std::ranges::count_if(state.tabs, [](const Tab& tab) { return tab.in_flight.has_value(); });
    if (count == 0) return std::nullopt;
    return fmt::format("{} in flight", count);
}

void status_bar(Frame& frame, const AppState& state, std::vector<Action>& actions) {
    toolkit::Toolkit& kit = *frame.toolkit;
    const ImVec2 start = ImGui::GetCursorScreenPos();
    const toolkit::Rect row{start.x, start.y, ImGui::GetContentRegionAvail().x, ImGui::GetFrameHeight()};
    const float spacing = ImGui::GetStyle().ItemSpacing.x;

    // Measured first: the right end keeps its room and the message is cut to what is left.
    const std::optional<std::string> running = running_requests_text(state);
    // The last spacing parts the count from the message: a spinner of 16, a text of 60 and a
    // spacing of 8 reserve 16 + 8 + 60 + 8 = 92.
    const float right_width =
        running ? toolkit::spinner_size(kit) + spacing + toolkit::text_width(kit, *running) + spacing : 0.0f;

    const StatusLine line = status_line(state);
    ImGui::AlignTextToFramePadding();
    if (line.kind == StatusLine::Kind::Ready) {
        toolkit::label(kit, line.text, TextStyle::Weak, "status-ready");
    } else {
        const TextStyle style = line.kind == StatusLine::Kind::Error ? TextStyle::Error : TextStyle::Normal;
        const toolkit::ButtonOptions dismiss{.id = "status-dismiss"};
        // Also leaves room for the dismiss button and the gap before it: a row of 500, less 92, 8
        // and a button of 20, gives the message 380.
        const float room = row.w - right_width - spacing - toolkit::button_width(kit, dismiss_text, dismiss);
        // Measures with the style the label is drawn in, so the cut fits the text as shown.
        const std::string shown = toolkit::elide_end(
            line.text, room, [&](std::string_view text) { return toolkit::text_width(kit, text, style); });
        toolkit::label(kit, shown, style, "status-message");
        if (shown != line.text) toolkit::hover_text(kit, line.text);
        ImGui::SameLine();
        if (toolkit::button(kit, dismiss_text, dismiss)) actions.push_back(action::DismissStatus{});
    }
    running_requests_label(frame, state, row);
}

void running_requests_label(Frame& frame, const AppState& state, toolkit::Rect row) {
    const std::optional<std::string> running = running_requests_text(state);
    if (!running) return;
    toolkit::Toolkit& kit = *frame.toolkit;
    const float spinner = toolkit::spinner_size(kit);
    const std::array<float, 2> widths{spinner, toolkit::text_width(kit, *running)};
    // The positions are used in the order of the widths: the spinner first, then the text.
    const std::vector<float> lefts =
        toolkit::right_to_left(row.right(), widths, ImGui::GetStyle().ItemSpacing.x);

    // Centres the spinner, so one of 16 in a row of 22 starts 3 below the top. The text starts at
    // the row's top and relies on AlignTextToFramePadding instead.
    ImGui::SetCursorScreenPos(ImVec2(lefts[0], row.y + (row.h - spinner) / 2.0f));
    toolkit::spinner(kit, "status-spinner");
    ImGui::SetCursorScreenPos(ImVec2(lefts[1], row.y));
    ImGui::AlignTextToFramePadding();
    toolkit::label(kit, *running, TextStyle::Normal, "status-in-flight");
}

}  // namespace tavelin::app::ui
