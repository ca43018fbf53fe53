/*
 * Draws the request rows of one file and the context menus for files and requests. file_node
 * numbers the requests from 0, and the path with that number names a request in the rows, the
 * menus and the actions. Since the number is a position, it fits only as long as the file's
 * requests keep their order. Nothing is edited here: opening, duplicating and moving append their
 * action directly, while renaming and deleting first ask for a dialog.
 */
#include "app/ui/sidebar/file_node.hpp"

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <cfloat>
#include <string>

#include <fmt/format.h>

#include "app/ui/path_text.hpp"
#include "app/ui/sidebar/items.hpp"
#include "app/ui/sidebar/row_text.hpp"
#include "app/ui/toolkit/glyphs.hpp"
#include "app/ui/toolkit/widgets.hpp"
#include "app/ui/widgets/method_color.hpp"

namespace tavelin::app::ui::sidebar {

namespace {

using toolkit::TextStyle;

// The word tells apart the probes of one row: the third request gives "method:", then the path's
// text and "#2", and the same with "request:".
std::string request_probe(std::string_view word, const std::filesystem::path& path, std::uint64_t index) {
    return fmt::format("{}:{}#{}", word, path_text(path), index);
}

// One Selectable without visible text makes the row, and the method and label are painted over it.
// This lets a single click target carry two fonts and colours, but the widths have to be measured
// by hand.
void request_row(toolkit::Toolkit& kit, const AppState& state, const std::filesystem::path& path,
                 std::uint64_t index, const httpfile::Request& request, bool selected,
                 std::vector<Action>& actions) {
    const std::string_view method = request.method.as_str();
    const std::string column = method_column(method);
    const std::string label = row_label(request);
    ImFont* mono = kit.font(toolkit::FontRole::Mono11);
    ImFont* body = kit.font(toolkit::FontRole::Body);
    // The mapped text serves for measuring and painting only; the probe and the menu get the
    // unmapped label.
    const std::string shown_label =
        toolkit::needs_atlas_mapping(label) ? toolkit::atlas_text(label) : std::string(label);
    // FLT_MAX and 0 mean no width limit and no wrapping, so this is the width of the text on one
    // line.
    const float column_width =
        mono->CalcTextSizeA(mono->FontSize, FLT_MAX, 0.0f, column.data(), column.data() + column.size()).x;
    const float label_width = body->CalcTextSizeA(body->FontSize, FLT_MAX, 0.0f, shown_label.data(),
                                                  shown_label.data() + shown_label.size())
                                  .x;

    // Separates the "##request" and "request-menu" ids of the rows within this file; telling files
    // apart is left to the ID scopes around it.
    ImGui::PushID(static_cast<int>(index));
    // The size given is that of the text, which counts for the layout, while the flag stretches
    // the clickable area over the available width. The minimum of 1 matters because ImGui reads a
    // width of 0 as "fill the rest".
    const bool clicked =
        ImGui::Selectable("##request", selected, ImGuiSelectableFlags_SpanAvailWidth,
                          ImVec2(std::max(column_width + label_width, 1.0f), body->FontSize));
    const ImVec2 min = ImGui::GetItemRectMin();
    const toolkit::Rgb colour = widgets::method_color(method, kit.dark());
    // Rows scrolled out of view skip the painting but are still recorded for the probes below.
    if (ImGui::IsItemVisible()) {
        ImDrawList* draw = ImGui::GetWindowDrawList();
        // Both texts sit on one baseline.
        const float mono_y = min.y + body->Ascent - mono->Ascent;
        // With ascents of 12 for the body font and 10 for the mono font, the method starts 2
        // pixels lower and both baselines lie at min.y + 12.
        draw->AddText(mono, mono->FontSize, ImVec2(min.x, mono_y), colour.packed(), column.data(),
                      column.data() + column.size());
        draw->AddText(body, body->FontSize, ImVec2(min.x + column_width, min.y),
                      kit.colours().normal.packed(), shown_label.data(),
                      shown_label.data() + shown_label.size());
    }
    if (kit.probes() != nullptr) {
        const ImVec2 max = ImGui::GetItemRectMax();
        record_rect(kit, toolkit::ProbeKind::Label, request_probe("method", path, index), column,
                    toolkit::Rect{min.x, min.y, column_width, max.y - min.y}, colour);
        record_item(kit, toolkit::ProbeKind::Button, request_probe("request", path, index), column + label,
                    kit.colours().normal, selected);
    }
    // Refers to the last submitted item, which is still the Selectable: painting through the draw
    // list adds none. A widget put in between would take over the right click.
    ImGui::OpenPopupOnItemClick("request-menu", ImGuiPopupFlags_MouseButtonRight);
    // The text is formatted only when it is needed: for the row under the mouse, or for each row
    // while probes are recorded.
    if (kit.probes() != nullptr || ImGui::IsItemHovered())
        toolkit::hover_text(kit, fmt::format("{} {}", method, request.url));
    if (clicked) actions.push_back(action::OpenRequest{path, index});
    if (ImGui::BeginPopup("request-menu")) {
        request_context_menu(kit, actions, path, index, request, state, label);
        ImGui::EndPopup();
    }
    ImGui::PopID();
}

}  // namespace

void file_node(toolkit::Toolkit& kit, const AppState& state, const httpfile::HttpFile& file,
               const std::filesystem::path& path, std::vector<Action>& actions) {
    const TabOrigin* origin = active_origin(state);
    std::uint64_t index = 0;
    for (const httpfile::Block& block : file.blocks) {
        // Blocks without a request do not use up a number: with requests in the second and fourth
        // block, these get 0 and 1.
        if (!block.request) continue;
        request_row(kit, state, path, index, *block.request, is_origin(origin, path, index), actions);
        ++index;
    }
    // The counter is still 0 only if no block held a request, so it doubles as the test for an
    // empty file.
    if (index == 0) toolkit::label(kit, "(no requests)", TextStyle::Weak, "no-requests:" + path_text(path));
}

void file_context_menu(toolkit::Toolkit& kit, std::vector<Action>& actions, const std::filesystem::path& path,
                       std::string_view name) {
    if (menu_item(kit, "New request", "file-menu-new-request")) actions.push_back(action::NewRequestIn{path});
    if (menu_item(kit, "Rename file\u2026", "file-menu-rename")) {
        // The prompt opens with the present name as its text.
        actions.push_back(action::ShowDialog{
            Dialog{dialog::Prompt{Prompt{prompt_kind::RenameFile{path}, "Rename file", std::string(name)}}}});
    }
    if (menu_item(kit, "Duplicate file", "file-menu-duplicate"))
        actions.push_back(action::DuplicateFile{path});
    ImGui::Separator();
    if (menu_item(kit, "Delete file\u2026", "file-menu-delete"))
        actions.push_back(action::ShowDialog{Dialog{dialog::ConfirmDelete{delete_target::File{path}}}});
}

void request_context_menu(toolkit::Toolkit& kit, std::vector<Action>& actions,
                          const std::filesystem::path& path, std::uint64_t index,
                          const httpfile::Request& request, const AppState& state, std::string_view label) {
    if (menu_item(kit, "Open", "request-menu-open")) actions.push_back(action::OpenRequest{path, index});
    if (menu_item(kit, "Rename\u2026", "request-menu-rename")) {
        // The text to edit comes from rename_value, not from the label shown in the row.
        actions.push_back(action::ShowDialog{Dialog{dialog::Prompt{
            Prompt{prompt_kind::RenameRequest{path, index}, "Rename request", rename_value(request)}}}});
    }
    if (menu_item(kit, "Duplicate", "request-menu-duplicate"))
        actions.push_back(action::DuplicateRequest{path, index});
    // The result is kept because the entry is recorded whether or not the submenu is open, and
    // before the submenu adds items of its own. EndMenu may follow only when BeginMenu returned
    // true.
    const bool moving = ImGui::BeginMenu("Move to");
    record_item(kit, toolkit::ProbeKind::Button, "move-to", "Move to", kit.colours().normal, moving);
    if (moving) {
        move_to_menu(kit, state, path, actions, index);
        ImGui::EndMenu();
    }
    ImGui::Separator();
    if (menu_item(kit, "Delete\u2026", "request-menu-delete")) {
        // The label is copied into the dialog, since the view points at a string that is local to
        // request_row and gone after the row is drawn.
        actions.push_back(action::ShowDialog{
            Dialog{dialog::ConfirmDelete{delete_target::Request{path, index, std::string(label)}}}});
    }
}

void move_to_menu(toolkit::Toolkit& kit, const AppState& state, const std::filesystem::path& path,
                  std::vector<Action>& actions, std::uint64_t index) {
    for (const MoveTarget& target : move_targets(state, path)) {
        // The id is built from the target's path, so that two targets with the same text stay
        // distinct. The action takes the request from `path` and `index` and names the target's
        // file as its destination.
        if (menu_item(kit, target.text, "move-to:" + path_text(target.file)))
            actions.push_back(action::MoveRequest{path, index, target.file});
    }
}

}  // namespace tavelin::app::ui::sidebar
