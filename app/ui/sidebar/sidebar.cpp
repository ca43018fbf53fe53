/*
 * Draws the sidebar from top to bottom for one frame and appends what the user clicked to
 * `actions`, leaving the state itself untouched. Below the heading, show picks either the empty
 * state or a child window in which collection_tree draws the sections and a background button with
 * its own menu. Placement follows ImGui's cursor: row_here measures a row before anything is drawn
 * on it, and header_row moves the cursor back to the row's start after each piece.
 */
#include "app/ui/sidebar/sidebar.hpp"

#include <imgui.h>

#include <algorithm>
#include <array>

#include <fmt/format.h>

#include "app/ui/path_text.hpp"
#include "app/ui/sidebar/collection_section.hpp"
#include "app/ui/sidebar/items.hpp"
#include "app/ui/toolkit/layout.hpp"
#include "app/ui/toolkit/widgets.hpp"

namespace tavelin::app::ui::sidebar {

namespace {

using toolkit::TextStyle;

// Scaled by kit.pt before use. It keeps a strip to right-click below the sections even when they
// fill the whole panel.
constexpr float background_min_height = 40.0f;

// Spans from the cursor to the right edge of the content, one frame high. Call it before
// submitting the row's items, since each of them moves the cursor.
toolkit::Rect row_here() {
    const ImVec2 at = ImGui::GetCursorScreenPos();
    return toolkit::Rect{at.x, at.y, ImGui::GetContentRegionAvail().x, ImGui::GetFrameHeight()};
}

}  // namespace

void show(Frame& frame, const AppState& state, std::vector<Action>& actions) {
    toolkit::Toolkit& kit = *frame.toolkit;
    header_row(kit, actions);
    if (state.collections.empty()) {
        empty_state(kit, state, actions);
        return;
    }
    ImGui::Separator();
    const AppCollection* current = state.current_collection();
    const std::filesystem::path* current_root = current != nullptr ? &current->root : nullptr;
    // Taken before BeginChild, because inside the child the same calls describe its content, whose
    // position shifts with scrolling.
    const ImVec2 at = ImGui::GetCursorScreenPos();
    const ImVec2 room = ImGui::GetContentRegionAvail();
    ImGui::BeginChild("tree", ImVec2(0.0f, 0.0f), false, ImGuiWindowFlags_None);
    if (kit.probes() != nullptr) {
        kit.record(toolkit::Probe{toolkit::ProbeKind::Panel,
                                  "tree",
                                  {},
                                  toolkit::Rect{at.x, at.y, room.x, room.y},
                                  true,
                                  false,
                                  kit.colours().background,
                                  {}});
    }
    collection_tree(kit, state, current_root, actions);
    // ImGui requires EndChild whatever BeginChild returned, so don't add an early return between
    // the two.
    ImGui::EndChild();
}

void header_row(toolkit::Toolkit& kit, std::vector<Action>& actions) {
    const toolkit::Rect row = row_here();
    ImGui::AlignTextToFramePadding();
    toolkit::label(kit, "Collections", TextStyle::Strong, "sidebar-heading");
    // The label has moved the cursor to the next line. Going back lets open_button measure the
    // same row through its own row_here.
    ImGui::SetCursorScreenPos(ImVec2(row.x, row.y));
    open_button(kit, actions);
    // The button leaves the cursor wherever its own height ends. A Dummy as high as the row,
    // placed at the row's start, makes the next content begin below the full row.
    ImGui::SetCursorScreenPos(ImVec2(row.x, row.y));
    ImGui::Dummy(ImVec2(1.0f, row.h));
}

void open_button(toolkit::Toolkit& kit, std::vector<Action>& actions) {
    const toolkit::Rect row = row_here();
    const toolkit::ButtonOptions options{.id = "sidebar-open", .small = true};
    constexpr std::string_view text = "Open\u2026";
    const std::array<float, 1> widths{toolkit::button_width(kit, text, options)};
    const std::vector<float> lefts =
        toolkit::right_to_left(row.right(), widths, ImGui::GetStyle().ItemSpacing.x);
    // Centres by the height of a text line: a row of 22 and a line of 14 put the button 4 below
    // the row's top.
    ImGui::SetCursorScreenPos(ImVec2(lefts[0], row.y + (row.h - ImGui::GetTextLineHeight()) / 2.0f));
    if (toolkit::button(kit, text, options)) actions.push_back(action::PickCollection{});
    toolkit::hover_text(kit, "Open another collection folder");
}

void empty_state(toolkit::Toolkit& kit, const AppState& state, std::vector<Action>& actions) {
    toolkit::space(kit, 8.0f);
    toolkit::label(kit, "No collection open.", TextStyle::Normal, "sidebar-empty");
    toolkit::label(kit, "A collection is a folder of .http files.", TextStyle::Weak, "sidebar-empty-hint");
    toolkit::space(kit, 4.0f);
    if (toolkit::button(kit, "Open folder\u2026", {.id = "sidebar-open-folder"}))
        actions.push_back(action::PickCollection{});
    const std::vector<std::filesystem::path>& recent = state.settings.recent_collections;
    // Leaves before the "Recent" heading, so it doesn't stand above an empty list.
    if (recent.empty()) return;
    toolkit::space(kit, 8.0f);
    toolkit::label(kit, "Recent", TextStyle::Strong, "sidebar-recent");
    for (std::size_t i = 0; i < recent.size(); ++i) {
        // The index keeps the ids apart when two folders share their last component. The link
        // shows just that component, and the hover text gives the full path.
        const std::string id = fmt::format("sidebar-recent-{}", i);
        if (toolkit::link(kit, last_component_text(recent[i]), id))
            actions.push_back(action::OpenCollection{recent[i]});
        toolkit::hover_text(kit, path_text(recent[i]));
    }
}

void collection_tree(toolkit::Toolkit& kit, const AppState& state, const std::filesystem::path* current_root,
                     std::vector<Action>& actions) {
    for (std::size_t i = 0; i < state.collections.size(); ++i) {
        const AppCollection& collection = state.collections[i];
        // A null root means that no collection is current, so no section is marked.
        const bool is_current = current_root != nullptr && files::same_path(*current_root, collection.root);
        collection_section(kit, state, collection, i, is_current, actions);
    }
    const ImVec2 room = ImGui::GetContentRegionAvail();
    // Fills what the sections leave free. With 300 left the button is 300 high, unless the scaled
    // minimum is larger; once the sections overflow, the minimum applies and adds to the scroll
    // height. The lower limit of 1 on the width avoids the zero size ImGui rejects.
    ImGui::InvisibleButton("tree-background",
                           ImVec2(std::max(room.x, 1.0f), std::max(room.y, kit.pt(background_min_height))));
    record_item(kit, toolkit::ProbeKind::Other, "tree-background", {}, kit.colours().background);
    // Attaches to the last item, which is still the background button because recording a probe
    // submits none. An item added in between would take over the menu.
    if (ImGui::BeginPopupContextItem("tree-background-menu")) {
        tree_background_menu(kit, actions);
        ImGui::EndPopup();
    }
}

void tree_background_menu(toolkit::Toolkit& kit, std::vector<Action>& actions) {
    if (menu_item(kit, "Open collection folder\u2026", "tree-menu-open"))
        actions.push_back(action::PickCollection{});
}

// Builds the action without queuing it; the prompt needs the caller to push the result.
Action new_file_prompt(const std::filesystem::path& dir) {
    return action::ShowDialog{
        Dialog{dialog::Prompt{Prompt{prompt_kind::NewFile{dir}, "New .http file", "requests.http"}}}};
}

// Both entries have fixed ids, so two calls in one popup would clash unless the caller pushes an
// id around each.
void folder_auth_items(toolkit::Toolkit& kit, const std::filesystem::path& dir, std::string_view first_label,
                       std::vector<Action>& actions) {
    if (menu_item(kit, first_label, "folder-auth", "Auth for the requests in here that don't set their own"))
        actions.push_back(action::EditFolderAuth{dir});
    if (menu_item(kit, "Consolidate auth\u2026", "consolidate-auth",
                  "Make requests in here inherit one shared auth"))
        actions.push_back(action::ConsolidateAuth{dir, std::nullopt});
}

}  // namespace tavelin::app::ui::sidebar
