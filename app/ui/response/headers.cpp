#include "app/ui/response/headers.hpp"

#include <imgui.h>

#include <string>

#include <fmt/format.h>

#include "app/ui/response/summary.hpp"
#include "app/ui/toolkit/panels.hpp"
#include "app/ui/toolkit/widgets.hpp"

namespace tavelin::app::ui::response {

namespace {

using toolkit::TextStyle;

void mono_strong(toolkit::Toolkit& kit, std::string_view text, std::string_view id) {
    ImGui::PushFont(kit.font(toolkit::FontRole::MonoStrong));
    ImGui::PushStyleColor(ImGuiCol_Text, kit.colours().strong.packed());
    ImGui::TextUnformatted(text.data(), text.data() + text.size());
    ImGui::PopStyleColor();
    ImGui::PopFont();
    if (kit.probes() != nullptr) {
        const ImVec2 min = ImGui::GetItemRectMin();
        const ImVec2 max = ImGui::GetItemRectMax();
        kit.record(toolkit::Probe{toolkit::ProbeKind::Label,
                                  std::string(id),
                                  std::string(text),
                                  toolkit::Rect{min.x, min.y, max.x - min.x, max.y - min.y},
                                  true,
                                  false,
                                  kit.colours().strong,
                                  {}});
    }
}

}  // namespace

void headers_grid(Frame& frame, const Tab& tab) {
    toolkit::Toolkit& kit = *frame.toolkit;
    const std::string area = fmt::format("resp-headers-{}", tab.id);
    ImGui::BeginChild(area.c_str(), ImVec2(0.0f, 0.0f), false, ImGuiWindowFlags_HorizontalScrollbar);
    const std::string grid = fmt::format("resp-h-{}", tab.id);
    if (ImGui::BeginTable(grid.c_str(), 2, ImGuiTableFlags_RowBg | ImGuiTableFlags_SizingFixedFit)) {
        header_rows(frame, tab);
        ImGui::EndTable();
    }
    const http::Response& response = tab.response->response;
    if (const std::optional<std::string> final_url =
            final_url_text(response.effective_url, tab.request.url)) {
        toolkit::space(kit, 8.0f);
        toolkit::label(kit, *final_url, TextStyle::Weak, "response-final-url");
    }
    ImGui::EndChild();
}

void header_rows(Frame& frame, const Tab& tab) {
    toolkit::Toolkit& kit = *frame.toolkit;
    const auto& headers = tab.response->response.headers;
    for (std::size_t row = 0; row < headers.size(); ++row) {
        ImGui::TableNextRow();
        ImGui::TableNextColumn();
        mono_strong(kit, headers[row].name, fmt::format("header-name-{}", row));
        ImGui::TableNextColumn();
        toolkit::label(kit, headers[row].value, TextStyle::Mono, fmt::format("header-value-{}", row));
    }
}

}  // namespace tavelin::app::ui::response
