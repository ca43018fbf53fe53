/*
 * Draws the response area of one tab. Four states are tested in a fixed order: a request in
 * flight, an error, no response yet, and a response with its status row, section selectors and
 * chosen section. The tab is read-only here: clicks append actions that carry its id, so a picked
 * section shows once its action has been handled. After the area is drawn, the find bar's memory
 * is told which tab this frame showed.
 */
#include "app/ui/response/viewer.hpp"

#include <imgui.h>

#include <chrono>

#include <fmt/format.h>

#include "app/ui/response/body_section.hpp"
#include "app/ui/response/find_bar.hpp"
#include "app/ui/response/headers.hpp"
#include "app/ui/response/selectable.hpp"
#include "app/ui/response/status_row.hpp"
#include "app/ui/response/summary.hpp"
#include "app/ui/response/timings.hpp"
#include "app/ui/toolkit/widgets.hpp"

namespace tavelin::app::ui::response {

namespace {

using toolkit::TextStyle;

constexpr std::chrono::milliseconds sending_repaint{100};

// Everything but the find bar's memory of this frame.
void response_area(Frame& frame, const AppState& state, const Tab& tab, std::vector<Action>& actions) {
    toolkit::Toolkit& kit = *frame.toolkit;
    // Tested first, so that a running request hides an error or response that the tab may still
    // hold.
    if (tab.in_flight) {
        sending_row(frame, tab, actions);
        return;
    }
    if (tab.error) {
        toolkit::label(kit, *tab.error, TextStyle::Error, "response-error");
        return;
    }
    // Below this check tab.response is set, which section_tabs relies on when it reads the header
    // count.
    if (!tab.response) {
        empty_placeholder(frame);
        return;
    }
    status_row(frame, tab, actions);
    section_tabs(frame, tab, actions);
    ImGui::Separator();
    switch (tab.response_section) {
        case ResponseTab::Body:
            body_section(frame, state, tab, actions);
            break;
        case ResponseTab::Headers:
            headers_grid(frame, tab);
            break;
        case ResponseTab::Timings:
            timings_bars(frame, tab);
            break;
    }
}

}  // namespace

void show(Frame& frame, const AppState& state, const Tab& tab, std::vector<Action>& actions) {
    response_area(frame, state, tab, actions);
    // Reached in all four states, because the early returns leave response_area and not this
    // function.
    frame.toolkit->memory<FindBarMemory>().saw(tab);
}

void sending_row(Frame& frame, const Tab& tab, std::vector<Action>& actions) {
    toolkit::Toolkit& kit = *frame.toolkit;
    // Needs tab.in_flight to be set, which response_area has checked before the call.
    const double seconds = std::chrono::duration<double>(kit.now() - tab.in_flight->started).count();
    ImGui::AlignTextToFramePadding();
    toolkit::spinner(kit, "response-spinner");
    ImGui::SameLine();
    toolkit::label(kit, sending_text(seconds), TextStyle::Normal, "response-sending");
    ImGui::SameLine();
    if (toolkit::button(kit, "Cancel", {.id = "response-cancel"})) actions.push_back(action::Cancel{tab.id});
    // The elapsed time goes on while nothing else happens.
    kit.repaint_after(sending_repaint);
}

void empty_placeholder(Frame& frame) {
    toolkit::Toolkit& kit = *frame.toolkit;
    constexpr std::string_view text = "Send the request to see the response here.";
    const ImVec2 at = ImGui::GetCursorScreenPos();
    const ImVec2 room = ImGui::GetContentRegionAvail();
    const float width = toolkit::text_width(kit, text, TextStyle::Weak);
    const float height = ImGui::GetTextLineHeight();
    // The spare height is clamped at 0, so text taller than the room starts at its top: a room of
    // 100 and a line of 20 give an offset of 40, a room of 10 gives 0.
    ImGui::SetCursorScreenPos(
        ImVec2(toolkit::centred(at.x, room.x, width), at.y + std::max(0.0f, (room.y - height) / 2.0f)));
    toolkit::label(kit, text, TextStyle::Weak, "response-placeholder");
}

void section_tabs(Frame& frame, const Tab& tab, std::vector<Action>& actions) {
    toolkit::Toolkit& kit = *frame.toolkit;
    const auto pick = [&](std::string_view text, ResponseTab section, std::string_view id) {
        if (selectable(kit, text, tab.response_section == section, id))
            actions.push_back(action::SetResponseTab{tab.id, section});
    };
    pick("Body", ResponseTab::Body, "response-body-tab");
    ImGui::SameLine();
    // The formatted string is a temporary that lives until pick returns, so the view on it stays
    // valid for the call.
    pick(fmt::format("Headers ({})", tab.response->response.headers.size()), ResponseTab::Headers,
         "response-headers-tab");
    ImGui::SameLine();
    pick("Timings", ResponseTab::Timings, "response-timings-tab");
}

}  // namespace tavelin::app::ui::response
