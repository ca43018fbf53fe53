// The multipart form's grid of parts.

#include <imgui.h>

#include <fmt/format.h>

#include "app/ui/request/body_edits.hpp"
#include "app/ui/request/body_section.hpp"
#include "app/ui/request/controls.hpp"
#include "app/ui/request/fields.hpp"
#include "app/ui/toolkit/widgets.hpp"

namespace tavelin::app::ui::request {

namespace {

using toolkit::TextStyle;

}  // namespace

// The closed face shows the kind the part had when the call began. A pick is applied to `part` at
// once, and the result is true only if set_part_kind reports a change.
bool part_kind_combo(toolkit::Toolkit& kit, httpfile::Part& part, std::string_view id) {
    const PartKind current = part_kind(part);
    bool changed = false;
    if (begin_combo(kit, current == PartKind::File ? "File" : "Text", 60.0f, id)) {
        for (const PartKind kind : {PartKind::Text, PartKind::File}) {
            const std::string_view text = kind == PartKind::File ? "File" : "Text";
            if (selectable(kit, text, kind == current, fmt::format("{}-{}", id, text))) {
                changed |= set_part_kind(part, kind);
            }
        }
        end_combo();
    }
    return changed;
}

// Draws into a table of five columns that the caller has begun. Fields edit `parts` directly,
// while a click on a remove button is only reported through `removal`.
void multipart_parts(toolkit::Toolkit& kit, TabId tab, std::vector<httpfile::Part>& parts,
                     const widgets::VarLookup& lookup, bool& changed, std::optional<std::size_t>& removal) {
    ImGui::TableNextRow();
    for (const std::string_view title : {"Name", "Kind", "Value / file", "Content-Type", ""}) {
        ImGui::TableNextColumn();
        toolkit::label(kit, title, TextStyle::Weak);
    }
    for (std::size_t i = 0; i < parts.size(); ++i) {
        httpfile::Part& part = parts[i];
        ImGui::TableNextRow();
        ImGui::TableNextColumn();
        // `|=` evaluates its right side every time. With `||`, the fields after the first changed
        // one would not be drawn in that frame.
        changed |= plain_field(kit, part.name, 110.0f, row_id("part-name", tab, i));
        ImGui::TableNextColumn();
        changed |= part_kind_combo(kit, part, row_id("pk", tab, i));
        ImGui::TableNextColumn();
        // Tested after the kind cell, so a body switched in this frame already gets its own field.
        // The std::get below relies on File being the only other alternative and would throw on a
        // third.
        if (auto* text = std::get_if<httpfile::part_body::Text>(&part.body)) {
            changed |= field_changed(kit, text->text, lookup, {}, 220.0f, widgets::FieldId("pv", tab, i));
        } else {
            // The path is edited in a copy, and set_part_path runs only on a change, so a frame
            // without typing leaves the part alone.
            std::string path = std::get<httpfile::part_body::File>(part.body).path;
            if (plain_field(kit, path, 220.0f, row_id("part-path", tab, i))) {
                set_part_path(part, std::move(path));
                changed = true;
            }
        }
        ImGui::TableNextColumn();
        std::string content_type = part_content_type(part);
        if (plain_field(kit, content_type, 120.0f, row_id("part-type", tab, i))) {
            set_part_content_type(part, content_type);
            changed = true;
        }
        ImGui::TableNextColumn();
        // Erasing inside the loop would shift the rows still to be drawn and leave `part`
        // referring to the wrong element or past the end.
        if (remove_button(kit, row_id("part-remove", tab, i), false)) removal = i;
    }
}

void multipart_editor(toolkit::Toolkit& kit, const Tab& tab, const httpfile::body::Multipart& multipart,
                      const widgets::VarLookup& lookup, std::vector<Action>& actions) {
    // The tab is const here. This copy lives for one frame, and its edits are lost unless they
    // leave in BodyEdited below.
    std::vector<httpfile::Part> parts = multipart.parts;
    bool changed = false;
    std::optional<std::size_t> removal;
    // The parameter grid uses the same keys: the section keeps their memories apart.
    ImGui::PushID("parts-section");
    if (ImGui::BeginTable(fmt::format("parts-{}", tab.id).c_str(), 5,
                          ImGuiTableFlags_RowBg | ImGuiTableFlags_SizingFixedFit)) {
        multipart_parts(kit, tab.id, parts, lookup, changed, removal);
        ImGui::EndTable();
    }
    ImGui::PopID();
    // Runs before "Add field" touches the list, so the index still means the row that was drawn.
    // Both can happen in one frame and share one action.
    if (removal && *removal < parts.size()) {
        parts.erase(parts.begin() + static_cast<std::ptrdiff_t>(*removal));
        changed = true;
    }
    if (toolkit::button(kit, "Add field", {.id = "add-field"})) {
        add_field(parts);
        changed = true;
    }
    // The action replaces the whole form, so the boundary has to be copied along to stay the same.
    if (changed)
        actions.push_back(
            action::BodyEdited{tab.id, httpfile::body::Multipart{multipart.boundary, std::move(parts)}});
}

}  // namespace tavelin::app::ui::request
