// The parameter and header tables of the request editor.

#include <imgui.h>

#include <algorithm>

#include <fmt/format.h>

#include "app/ui/request/controls.hpp"
#include "app/ui/request/editor.hpp"
#include "app/ui/request/fields.hpp"
#include "app/ui/request/row_edits.hpp"
#include "app/ui/toolkit/widgets.hpp"

namespace tavelin::app::ui::request {

namespace {

using toolkit::TextStyle;

// Fixed-fit columns follow their contents, so the field widths computed in the sections below
// decide the layout.
constexpr ImGuiTableFlags grid_flags = ImGuiTableFlags_RowBg | ImGuiTableFlags_SizingFixedFit;

// The width left in the section, in points.
float available_points(const toolkit::Toolkit& kit) {
    // ImGui measures in pixels while the fields take points: 900 pixels at scale 1.5 are 600
    // points.
    return ImGui::GetContentRegionAvail().x / kit.scale();
}

// Needs one title per column, with empty ones for the untitled columns: after the last column
// TableNextColumn starts another row.
void title_row(toolkit::Toolkit& kit, std::initializer_list<std::string_view> titles) {
    ImGui::TableNextRow();
    for (const std::string_view title : titles) {
        ImGui::TableNextColumn();
        toolkit::label(kit, title, TextStyle::Weak);
    }
}

}  // namespace

// Field ids come from the row index. Text typed into the blank row at index `real` turns it into a
// real row at the same index, so its field keeps its id, cursor and focus while a new blank row
// appears below it.
void params_table(toolkit::Toolkit& kit, TabId tab, std::vector<params::Param>& rows, std::size_t real,
                  float width, const widgets::VarLookup& lookup, RowEdits& edits) {
    for (std::size_t i = 0; i < rows.size(); ++i) {
        params::Param& row = rows[i];
        ImGui::TableNextRow();
        ImGui::TableNextColumn();
        edits.changed |= field_changed(kit, row.key, lookup, i == real ? "Add parameter" : "", width,
                                       widgets::FieldId("pk", tab, i));
        ImGui::TableNextColumn();
        // An absent value is shown as empty text and written back only on a change. Storing it
        // every frame would turn absent values into present, empty ones.
        std::string value = row.value.value_or(std::string());
        if (field_changed(kit, value, lookup, {}, width, widgets::FieldId("pv", tab, i))) {
            set_param_value(row, std::move(value));
            edits.changed = true;
        }
        ImGui::TableNextColumn();
        // The blank row gets no button, as the tab holds nothing to remove for it. The click is
        // only recorded, because erasing here would invalidate `row` and make the loop skip the
        // next one.
        if (i < real && remove_button(kit, row_id("pr", tab, i), true)) edits.removal = i;
    }
}

void headers_table(toolkit::Toolkit& kit, TabId tab, std::vector<httpfile::Header>& rows, std::size_t real,
                   float name_width, float value_width, const widgets::VarLookup& lookup, RowEdits& edits) {
    for (std::size_t i = 0; i < rows.size(); ++i) {
        httpfile::Header& row = rows[i];
        ImGui::TableNextRow();
        ImGui::TableNextColumn();
        if (i < real) {
            // The box shows the opposite of the stored flag, so the value is inverted on the way
            // in and again on the way back.
            bool enabled = !row.disabled;
            if (checkbox(kit, "", enabled, row_id("he", tab, i))) {
                row.disabled = !enabled;
                edits.changed = true;
            }
            toolkit::hover_text(kit, "Disabled headers are kept as `# Name: value` comments");
        } else {
            empty_cell();
        }
        ImGui::TableNextColumn();
        edits.changed |= field_changed(kit, row.name, lookup, i == real ? "Add header" : "", name_width,
                                       widgets::FieldId("hn", tab, i));
        ImGui::TableNextColumn();
        edits.changed |=
            field_changed(kit, row.value, lookup, {}, value_width, widgets::FieldId("hv", tab, i));
        ImGui::TableNextColumn();
        if (i < real && remove_button(kit, row_id("hr", tab, i), true)) edits.removal = i;
    }
}

void params_section(Frame& frame, const Tab& tab, const widgets::VarLookup& lookup,
                    std::vector<Action>& actions) {
    toolkit::Toolkit& kit = *frame.toolkit;
    std::vector<params::Param> rows = param_rows(tab.params);
    const std::size_t real = tab.params.size();
    // Two equal fields share what is left after 60 points for the last column and spacing: 600
    // points give 270 each, while 200 would give 70 and are raised to 100.
    const float width = std::max((available_points(kit) - 60.0f) * 0.5f, 100.0f);
    RowEdits edits;

    // The multipart grid uses the same keys: the section keeps their memories apart.
    ImGui::PushID("params-section");
    if (ImGui::BeginTable(fmt::format("params-{}", tab.id).c_str(), 3, grid_flags)) {
        title_row(kit, {"Key", "Value", ""});
        params_table(kit, tab.id, rows, real, width, lookup, edits);
        ImGui::EndTable();
    }
    ImGui::PopID();
    // Runs even if BeginTable returned false. No field was drawn then, `edits` is still at its
    // defaults, and no action is sent.
    if (std::optional<std::vector<params::Param>> sent = finish_params(std::move(rows), edits)) {
        actions.push_back(action::ParamsEdited{tab.id, std::move(*sent)});
    }
    toolkit::space(kit, 4.0f);
    toolkit::label(kit, "Parameters are kept in the URL, exactly as typed.", TextStyle::SmallWeak,
                   "params-note");
}

void headers_section(Frame& frame, const Tab& tab, const widgets::VarLookup& lookup,
                     std::vector<Action>& actions) {
    toolkit::Toolkit& kit = *frame.toolkit;
    std::vector<httpfile::Header> rows = header_rows(tab.request.headers);
    const std::size_t real = tab.request.headers.size();
    // 600 points leave a room of 510, split into 178.5 for the name and 331.5 for the value. At
    // the least room of 240 the name's share of 84 is raised to 100, so a narrow panel gets a
    // table wider than itself.
    const float room = std::max(available_points(kit) - 90.0f, 240.0f);
    const float name_width = std::max(room * 0.35f, 100.0f);
    const float value_width = std::max(room * 0.65f, 120.0f);
    RowEdits edits;

    ImGui::PushID("headers-section");
    if (ImGui::BeginTable(fmt::format("headers-{}", tab.id).c_str(), 4, grid_flags)) {
        title_row(kit, {"", "Name", "Value", ""});
        headers_table(kit, tab.id, rows, real, name_width, value_width, lookup, edits);
        ImGui::EndTable();
    }
    // Stands outside the `if`, as PushID needs its PopID whether or not the table was drawn;
    // EndTable belongs only to a BeginTable that returned true.
    ImGui::PopID();
    if (std::optional<std::vector<httpfile::Header>> sent = finish_headers(std::move(rows), edits)) {
        actions.push_back(action::HeadersEdited{tab.id, std::move(*sent)});
    }
}

}  // namespace tavelin::app::ui::request
