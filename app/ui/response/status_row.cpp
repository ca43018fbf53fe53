/*
 * Draws the response's summary from left to right, then sets the body buttons against the right
 * edge of the window's content. status_row leaves the cursor after the last label, and
 * body_actions takes that position as the limit the buttons may not cross. Saving is queued as an
 * action for the caller to carry out, while copying happens at once through the toolkit. The tab
 * must hold a response before either function is called.
 */
#include "app/ui/response/status_row.hpp"

#include <imgui.h>

#include <array>
#include <variant>

#include "app/ui/response/selectable.hpp"
#include "app/ui/response/summary.hpp"
#include "app/ui/toolkit/layout.hpp"
#include "app/ui/toolkit/widgets.hpp"

namespace tavelin::app::ui::response {

namespace {

using toolkit::TextStyle;

// Both captions are used twice, to measure a button and to draw it, and the two uses must agree or
// the right alignment is off.
constexpr std::string_view save_text = "Save to file\u2026";
constexpr std::string_view copy_text = "Copy body";

}  // namespace

void status_row(Frame& frame, const Tab& tab, std::vector<Action>& actions) {
    toolkit::Toolkit& kit = *frame.toolkit;
    const http::Response& response = tab.response->response;
    // Taken before the text is aligned to the frame padding, so the buttons can later start from
    // the row's real top.
    const float row_top = ImGui::GetCursorScreenPos().y;
    ImGui::AlignTextToFramePadding();
    {
        const toolkit::Rgb colour = status_colour(response.status, kit.dark());
        ImGui::PushStyleColor(ImGuiCol_Text, colour.packed());
        ImGui::PushFont(kit.font(toolkit::FontRole::Strong));
        const std::string text = status_text(response.status, response.reason);
        ImGui::TextUnformatted(text.data(), text.data() + text.size());
        ImGui::PopFont();
        ImGui::PopStyleColor();
        if (kit.probes() != nullptr) {
            // Popping the font and colour submits no item, so the last item is still the status
            // text.
            const ImVec2 min = ImGui::GetItemRectMin();
            const ImVec2 max = ImGui::GetItemRectMax();
            kit.record(toolkit::Probe{toolkit::ProbeKind::Label,
                                      "response-status",
                                      text,
                                      toolkit::Rect{min.x, min.y, max.x - min.x, max.y - min.y},
                                      true,
                                      false,
                                      colour,
                                      {}});
        }
    }
    row_separator();
    toolkit::label(kit, total_ms_text(response.timings.total), TextStyle::Normal, "response-time");
    row_separator();
    toolkit::label(kit, size_text(response.size), TextStyle::Normal, "response-size");
    row_separator();
    toolkit::label(kit, response.http_version, TextStyle::Weak, "response-version");
    // Shown only for a body held in a temp file; other bodies add nothing to the row.
    if (std::holds_alternative<http::response_body::TempFile>(response.body)) {
        ImGui::SameLine();
        toolkit::label(kit, "(stored in a temp file)", TextStyle::Weak, "response-temp-file");
    }
    ImGui::SameLine();
    ImGui::SetCursorScreenPos(ImVec2(ImGui::GetCursorScreenPos().x, row_top));
    body_actions(frame, tab, actions);
}

void body_actions(Frame& frame, const Tab& tab, std::vector<Action>& actions) {
    toolkit::Toolkit& kit = *frame.toolkit;
    const ImVec2 at = ImGui::GetCursorScreenPos();
    const float right = ImGui::GetWindowPos().x + ImGui::GetWindowContentRegionMax().x;
    // One value decides both whether the copy button exists and what it copies, so a button
    // without a text cannot appear.
    const std::optional<std::string_view> copy = copy_body_text(tab.response->prepared, tab.body_view);
    const toolkit::ButtonOptions save{.id = "response-save"};
    const toolkit::ButtonOptions copy_options{.id = "response-copy"};
    // The order of widths matters: save comes first and so takes the rightmost place, and lefts[0]
    // and lefts[1] below rely on it.
    std::vector<float> widths{toolkit::button_width(kit, save_text, save)};
    if (copy) widths.push_back(toolkit::button_width(kit, copy_text, copy_options));
    const std::vector<float> lefts = toolkit::right_to_left(right, widths, ImGui::GetStyle().ItemSpacing.x);
    // Never over what the row already shows: a narrow window pushes the buttons right.
    const float shift = std::max(0.0f, at.x - lefts.back());

    ImGui::SetCursorScreenPos(ImVec2(lefts[0] + shift, at.y));
    if (toolkit::button(kit, save_text, save)) actions.push_back(action::SaveResponseBody{tab.id});
    if (copy) {
        ImGui::SameLine();
        // Sets the place by hand, since the copy button is drawn second but stands to the left of
        // the save button.
        ImGui::SetCursorScreenPos(ImVec2(lefts[1] + shift, at.y));
        if (toolkit::button(kit, copy_text, copy_options)) kit.copy_text(*copy);
    }
}

}  // namespace tavelin::app::ui::response
