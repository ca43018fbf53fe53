/*
 * Draws the environment editor afresh each frame: it builds one flat list of rows from the editor
 * copy, lets the widgets edit those rows in place, and writes them back into both files when
 * something changed. The selector runs before the rows are built, then come the grid, "Add
 * variable", the deletion, the write-back and the save row, and each step relies on the ones
 * before it. The grid reports cell edits and a deletion to its caller through EnvGridEdit, while a
 * reveal goes straight into the copy. Saving is only signalled, through a flag the caller passes
 * in.
 */
#include "app/ui/windows/env_editor.hpp"

#include <imgui.h>

#include <algorithm>
#include <string>

#include <fmt/format.h>

#include "app/ui/toolkit/glyphs.hpp"
#include "app/ui/toolkit/widgets.hpp"
#include "app/ui/windows/env_editor_field.hpp"
#include "app/ui/windows/settings_controls.hpp"

namespace tavelin::app::ui::windows {

namespace {

using toolkit::TextStyle;

// In points, like the two widths below; the grid converts it with kit.pt before comparing it with
// the height of its rows, which is in pixels.
constexpr float grid_max_height = 260.0f;
constexpr float name_width = 160.0f;
constexpr float value_width = 260.0f;
// Eight bullets whatever the value is, so a masked cell shows neither the text nor its length.
constexpr std::string_view masked_value = "\u2022\u2022\u2022\u2022\u2022\u2022\u2022\u2022";
// The button of a masked row; the monkey below is for a private row whose value is shown.
constexpr std::string_view eye = "\U0001F441";
constexpr std::string_view monkey = "\U0001F648";

// Describes whatever item ImGui handled last, so the call has to come before another item is
// submitted.
void probe_last(const toolkit::Toolkit& kit, std::string id, std::string text, bool selected) {
    if (kit.probes() == nullptr) return;
    const ImVec2 min = ImGui::GetItemRectMin();
    const ImVec2 max = ImGui::GetItemRectMax();
    // ImGui gives two corners and the probe takes an origin and a size: corners (10, 20) and (110,
    // 44) become x 10, y 20, width 100, height 24.
    kit.record(toolkit::Probe{toolkit::ProbeKind::Other,
                              std::move(id),
                              std::move(text),
                              toolkit::Rect{min.x, min.y, max.x - min.x, max.y - min.y},
                              true,
                              selected,
                              kit.colours().normal,
                              {}});
}

}  // namespace

void environment_editor(Frame& frame, EnvEditor& copy, std::vector<Action>& actions, bool& save_requested) {
    toolkit::Toolkit& kit = *frame.toolkit;
    env_selector(frame, copy, actions);
    ImGui::Separator();

    // Built after the selector has run, so a newly picked environment shows at once and the
    // write-back below goes to the environment these rows came from.
    std::vector<EnvRow> rows = env_rows(copy);
    EnvGridEdit edit = env_variables_grid(frame, copy, rows, actions);
    if (toolkit::button(kit, "Add variable", {.id = "env-add"})) {
        // A new variable starts public and without a stored value. Its name is free in both files,
        // because the rows hold the variables of both.
        rows.push_back(EnvRow{next_var_name(rows), {}, false, false, std::nullopt});
        edit.changed = true;
    }
    // Additions went to the end, so the deleted row's index still holds.
    if (edit.deleted && *edit.deleted < rows.size()) {
        // With three rows, an addition in the same frame sits at index 3; deleting index 1 then
        // moves it to 2.
        rows.erase(rows.begin() + static_cast<std::ptrdiff_t>(*edit.deleted));
        edit.changed = true;
    }
    // Both files are rewritten whichever row changed, because ticking "Private" moves a row: one
    // call leaves it out of the public file, the other adds it to the private one.
    if (edit.changed) {
        apply_env_rows(copy.envs.public_, copy.selected, rows, false);
        apply_env_rows(copy.envs.private_, copy.selected, rows, true);
        // Set before the action is built, so the appended state is dirty too, and the save row
        // below is enabled in this same frame.
        copy.dirty = true;
        actions.push_back(action::EnvEditorChanged{copy});
    }
    ImGui::Separator();
    env_save_row(frame, copy, save_requested);
}

void env_selector(Frame& frame, EnvEditor& copy, std::vector<Action>& actions) {
    toolkit::Toolkit& kit = *frame.toolkit;
    ImGui::AlignTextToFramePadding();
    toolkit::label(kit, "Environment:");
    ImGui::SameLine();
    ImGui::PushFont(kit.font(toolkit::FontRole::Body));
    // The combo box draws its strings itself, so names that need atlas mapping are mapped first.
    // The selection and the probes keep the unmapped name.
    const std::string preview =
        toolkit::needs_atlas_mapping(copy.selected) ? toolkit::atlas_text(copy.selected) : copy.selected;
    ImGui::SetNextItemWidth(kit.pt(200.0f));
    const bool open = ImGui::BeginCombo("##env-edit-sel", preview.c_str());
    probe_last(kit, "env-edit-sel", copy.selected, open);
    if (open) {
        const std::vector<EnvChoice> choices = env_choices(copy.envs);
        for (std::size_t n = 0; n < choices.size(); ++n) {
            const EnvChoice& choice = choices[n];
            const bool current = choice.name == copy.selected;
            // The index keeps entries apart even when two of them read the same.
            ImGui::PushID(static_cast<int>(n));
            const std::string shown =
                toolkit::needs_atlas_mapping(choice.text) ? toolkit::atlas_text(choice.text) : choice.text;
            // Picking the current entry again changes nothing.
            if (ImGui::Selectable(shown.c_str(), current) && !current) copy.selected = choice.name;
            ImGui::PopID();
            // PopID submits no item, so the entry is still the last one here.
            probe_last(kit, fmt::format("env-choice-{}", n), choice.text, current);
        }
        ImGui::EndCombo();
    }
    // Runs whether or not the list opened, and after EndCombo, so the font is pushed and popped in
    // the same window.
    ImGui::PopFont();
    ImGui::SameLine();
    if (toolkit::button(kit, "New\u2026", {.id = "env-new"})) {
        // Only asks for the prompt; the copy gains no environment here.
        actions.push_back(action::ShowDialog{
            Dialog{dialog::Prompt{Prompt{prompt_kind::NewEnvironment{}, "New environment", ""}}}});
    }
}

EnvGridEdit env_variables_grid(Frame& frame, EnvEditor& copy, std::vector<EnvRow>& rows,
                               std::vector<Action>& actions) {
    toolkit::Toolkit& kit = *frame.toolkit;
    const ImGuiStyle& style = ImGui::GetStyle();
    const float row_height = ImGui::GetFrameHeight() + style.CellPadding.y * 2.0f;
    // One row more than there are variables, for the headings: three variables take four row
    // heights plus the padding. Past the cap the table scrolls.
    const float height = std::min(kit.pt(grid_max_height), row_height * static_cast<float>(rows.size() + 1) +
                                                               style.CellPadding.y * 2.0f);
    EnvGridEdit edit;
    constexpr ImGuiTableFlags flags =
        ImGuiTableFlags_RowBg | ImGuiTableFlags_SizingFixedFit | ImGuiTableFlags_ScrollY;
    // BeginTable returns false when the table is out of view. EndTable must not be called then,
    // and the edit stays empty.
    if (ImGui::BeginTable("env-vars", 5, flags, ImVec2(0.0f, height))) {
        edit = env_grid_rows(frame, copy, rows, actions);
        ImGui::EndTable();
    }
    return edit;
}

EnvGridEdit env_grid_rows(Frame& frame, EnvEditor& copy, std::vector<EnvRow>& rows,
                          std::vector<Action>& actions) {
    toolkit::Toolkit& kit = *frame.toolkit;
    EnvGridEdit edit;
    ImGui::TableNextRow();
    for (const char* heading : {"Name", "Value", "Private"}) {
        ImGui::TableNextColumn();
        toolkit::label(kit, heading, TextStyle::Weak);
    }
    // The reveal and delete columns have no heading.
    ImGui::TableNextColumn();
    ImGui::TableNextColumn();

    for (std::size_t n = 0; n < rows.size(); ++n) {
        EnvRow& row = rows[n];
        // The index serves as the ID because a name changes while it is typed, and two rows may
        // share one.
        ImGui::PushID(static_cast<int>(n));
        ImGui::TableNextRow();
        ImGui::TableNextColumn();
        // An array or object gets labels only, so it can't be renamed, moved or deleted here. The
        // branch still steps through the other columns and pops the ID before it goes on.
        if (row.structured) {
            ImGui::AlignTextToFramePadding();
            toolkit::label(kit, row.name, TextStyle::Normal, fmt::format("env-name-{}", n));
            ImGui::TableNextColumn();
            toolkit::label(kit, "(object; edit the JSON file)", TextStyle::Weak,
                           fmt::format("env-value-{}", n));
            ImGui::TableNextColumn();
            ImGui::TableNextColumn();
            ImGui::TableNextColumn();
            ImGui::PopID();
            continue;
        }
        if (env_editor_field(frame, fmt::format("env-name-{}", n), row.name, name_width, false)) {
            edit.changed = true;
        }
        ImGui::TableNextColumn();
        // Worked out after the name field has run. Reveals are kept by environment and name, so a
        // shown row that is renamed is masked again unless the new name was revealed too.
        const bool masked = is_masked(copy, row);
        if (masked) {
            ImGui::AlignTextToFramePadding();
            toolkit::label(kit, masked_value, TextStyle::Mono, fmt::format("env-masked-{}", n));
        } else if (env_editor_field(frame, fmt::format("env-value-{}", n), row.value, value_width, true)) {
            edit.changed = true;
        }
        ImGui::TableNextColumn();
        if (checkbox(kit, "", row.private_, fmt::format("env-private-{}", n))) edit.changed = true;
        toolkit::hover_text(kit, "Stored in http-client.private.env.json (keep it out of git)");
        ImGui::TableNextColumn();
        // `edit.changed` covers this row and those above it. Their edits are in the rows but not
        // yet in the copy, which is what a reveal would append.
        if (row.private_ && !edit.changed) {
            if (toolkit::button(kit, masked ? eye : monkey, {.id = fmt::format("env-reveal-{}", n)})) {
                toggle_reveal(copy, row);
                actions.push_back(action::EnvEditorChanged{copy});
            }
            toolkit::hover_text(kit, "Show / hide");
        } else if (row.private_) {
            // Ticked in this very frame: the eye shows from the next one, with the row masked.
            toolkit::button(kit, masked ? eye : monkey,
                            {.id = fmt::format("env-reveal-{}", n), .enabled = false});
        }
        ImGui::TableNextColumn();
        // Only noted here: erasing the row inside the loop would shift the rows still to be drawn.
        if (toolkit::button(kit, "\u00D7", {.id = fmt::format("env-delete-{}", n)})) edit.deleted = n;
        ImGui::PopID();
    }
    return edit;
}

void env_save_row(Frame& frame, const EnvEditor& copy, bool& save_requested) {
    toolkit::Toolkit& kit = *frame.toolkit;
    // The flag is raised here but not lowered, so the caller has to start it at false.
    if (toolkit::button(kit, "Save", {.id = "env-save", .enabled = copy.dirty})) save_requested = true;
    ImGui::SameLine();
    ImGui::AlignTextToFramePadding();
    toolkit::label(kit, "Writes http-client.env.json and http-client.private.env.json.", TextStyle::Weak);
}

}  // namespace tavelin::app::ui::windows
