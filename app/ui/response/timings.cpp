/*
 * Draws the transfer phases as a table of label, duration and bar, closed by a total row.
 * timings_layout works out the texts and bar positions first, as if the bar cell began at 0, and
 * the loop then shifts each bar to where ImGui placed its cell. Rectangles and texts are also
 * reported as probes when these are collected.
 */
#include "app/ui/response/timings.hpp"

#include <imgui.h>

#include <string>

#include <fmt/format.h>

#include "app/ui/response/timings_layout.hpp"
#include "app/ui/toolkit/widgets.hpp"

namespace tavelin::app::ui::response {

namespace {

using toolkit::TextStyle;

constexpr float bar_height = 12.0f;
constexpr float bar_rounding = 2.0f;

// Bars are painted straight into the draw list and are no ImGui items of their own, so the caller
// has to pass the rectangle in.
void record(const toolkit::Toolkit& kit, std::string id, toolkit::Rect rect, toolkit::Rgb colour) {
    if (kit.probes() != nullptr)
        kit.record(
            toolkit::Probe{toolkit::ProbeKind::Other, std::move(id), {}, rect, true, false, colour, {}});
}

// The plain style is left to toolkit::label. The strong one pushes its own font and colour, so it
// must also pop them and record its own probe.
void mono(toolkit::Toolkit& kit, std::string_view text, bool strong, std::string_view id) {
    if (!strong) {
        toolkit::label(kit, text, TextStyle::Mono, id);
        return;
    }
    ImGui::PushFont(kit.font(toolkit::FontRole::MonoStrong));
    ImGui::PushStyleColor(ImGuiCol_Text, kit.colours().strong.packed());
    ImGui::TextUnformatted(text.data(), text.data() + text.size());
    ImGui::PopStyleColor();
    ImGui::PopFont();
    const ImVec2 min = ImGui::GetItemRectMin();
    const ImVec2 max = ImGui::GetItemRectMax();
    if (kit.probes() != nullptr) {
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

void timings_bars(Frame& frame, const Tab& tab) {
    toolkit::Toolkit& kit = *frame.toolkit;
    // Measured before the grid, which would otherwise report its own width.
    const float bar_max = timings_bar_max(ImGui::GetContentRegionAvail().x, kit.scale());
    // Positions are relative to the cell, and one point is the least width, so a phase of zero
    // length still leaves a mark. With bar_max 400 and a total of 2 s, a phase of 0.5 s that
    // follows 0.5 s of others runs from 100 to 200.
    const TimingsLayout layout = timings_layout(tab.response->response.timings, 0.0f, bar_max, kit.pt(1.0f));
    const std::string grid = fmt::format("timings-{}", tab.id);
    // EndTable may be called only when BeginTable returned true, so this return must skip it.
    if (!ImGui::BeginTable(grid.c_str(), 3, ImGuiTableFlags_SizingFixedFit)) return;
    const toolkit::Rgb fill = kit.colours().selection;
    for (std::size_t row = 0; row < layout.rows.size(); ++row) {
        const TimingRow& timing = layout.rows[row];
        ImGui::TableNextRow();
        ImGui::TableNextColumn();
        toolkit::label(kit, timing.label, TextStyle::Normal, fmt::format("timings-label-{}", row));
        ImGui::TableNextColumn();
        mono(kit, timing.duration, false, fmt::format("timings-ms-{}", row));
        ImGui::TableNextColumn();
        // The button has the same name in each row, so the row number is pushed to keep the ids
        // apart.
        ImGui::PushID(static_cast<int>(row));
        // Takes up the full bar width in layout, because a rectangle in the draw list takes no
        // space; without it the column would have no width or height to hold the bars.
        ImGui::InvisibleButton("bar", ImVec2(bar_max, kit.pt(bar_height)));
        ImGui::PopID();
        const ImVec2 cell = ImGui::GetItemRectMin();
        const ImVec2 cell_max = ImGui::GetItemRectMax();
        // A cell that starts at x = 300 with a bar from 100 to 200 gives a rectangle at 400, 100
        // wide. The height is that of the button.
        const toolkit::Rect bar{cell.x + timing.left, cell.y, timing.right - timing.left,
                                cell_max.y - cell.y};
        ImGui::GetWindowDrawList()->AddRectFilled(ImVec2(bar.x, bar.y), ImVec2(bar.right(), bar.bottom()),
                                                  fill.packed(), kit.pt(bar_rounding));
        record(kit, fmt::format("timings-bar-{}", row), bar, fill);
    }
    ImGui::TableNextRow();
    ImGui::TableNextColumn();
    toolkit::label(kit, "Total", TextStyle::Strong, "timings-total-label");
    ImGui::TableNextColumn();
    // This text comes from the same total the bars are scaled by, including its lower limit, so a
    // zero total reads "0.1 ms". The third column stays empty in this row.
    mono(kit, layout.total, true, "timings-total");
    ImGui::EndTable();
}

}  // namespace tavelin::app::ui::response
