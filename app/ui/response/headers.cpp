/*
 * Shows the response's headers in a two-column table, with the final URL under it when there is
 * one to show. headers_grid opens a scrolling child window and the table, header_rows fills the
 * rows, and read_only draws a cell as a text field sized to its content, so a long value is
 * reached by scrolling sideways.
 */
#include "app/ui/response/headers.hpp"

#include <imgui.h>

#include <string>

#include <fmt/format.h>

#include "app/ui/response/summary.hpp"
#include "app/ui/toolkit/panels.hpp"
#include "app/ui/toolkit/widgets.hpp"
#include "app/ui/widgets/text_edit.hpp"

namespace tavelin::app::ui::response {

namespace {

using toolkit::TextStyle;

// A header's name or value as read-only text that can be selected and copied, as wide as it is.
void read_only(toolkit::Toolkit& kit, const std::string& text, bool name, const std::string& id) {
    const toolkit::FontRole font = name ? toolkit::FontRole::MonoStrong : toolkit::FontRole::Mono;
    ImGui::PushFont(kit.font(font));
    // CalcTextSize measures in the current font, so the field's font has to be pushed first.
    // Padding for both sides and a little slack are added to the text's width.
    const float width = ImGui::CalcTextSize(text.data(), text.data() + text.size()).x +
                        2.0f * ImGui::GetStyle().FramePadding.x + kit.pt(2.0f);
    ImGui::PopFont();
    const widgets::Rgba colour = widgets::Rgba::opaque(name ? kit.colours().strong : kit.colours().normal);
    // The editor works on a string it may change, so it gets a copy and the response's header
    // stays as it is.
    std::string shown = text;
    // The width is passed unscaled: at a scale of 2, 300 measured pixels become 150.
    widgets::text_edit(kit, shown,
                       {.id = id,
                        .width = width / kit.scale(),
                        .font = font,
                        .read_only = true,
                        .layouter = [colour](const widgets::LayoutRequest& request) {
                            return widgets::plain_layout(request, colour);
                        }});
}

}  // namespace

void headers_grid(Frame& frame, const Tab& tab) {
    toolkit::Toolkit& kit = *frame.toolkit;
    const std::string area = fmt::format("resp-headers-{}", tab.id);
    ImGui::BeginChild(area.c_str(), ImVec2(0.0f, 0.0f), false, ImGuiWindowFlags_HorizontalScrollbar);
    const std::string grid = fmt::format("resp-h-{}", tab.id);
    ImGui::PushID(grid.c_str());
    // EndTable may be called only when BeginTable returned true, whereas EndChild below is needed
    // in either case.
    if (ImGui::BeginTable(grid.c_str(), 2, ImGuiTableFlags_RowBg | ImGuiTableFlags_SizingFixedFit)) {
        header_rows(frame, tab);
        ImGui::EndTable();
    }
    ImGui::PopID();
    const http::Response& response = tab.response->response;
    if (const std::optional<std::string> final_url =
            final_url_text(response.effective_url, tab.request.url)) {
        toolkit::space(kit, 8.0f);
        toolkit::label(kit, *final_url, TextStyle::Weak, "response-final-url");
    }
    ImGui::EndChild();
}

// Must be called between BeginTable and EndTable of a table with two columns; without headers it
// adds no rows.
void header_rows(Frame& frame, const Tab& tab) {
    toolkit::Toolkit& kit = *frame.toolkit;
    const auto& headers = tab.response->response.headers;
    for (std::size_t row = 0; row < headers.size(); ++row) {
        ImGui::TableNextRow();
        ImGui::TableNextColumn();
        // The ids use the row number because a header name, such as Set-Cookie, can occur more
        // than once.
        read_only(kit, headers[row].name, true, fmt::format("header-name-{}", row));
        ImGui::TableNextColumn();
        read_only(kit, headers[row].value, false, fmt::format("header-value-{}", row));
    }
}

}  // namespace tavelin::app::ui::response
