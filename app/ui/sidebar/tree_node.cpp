/*
 * Walks a collection's tree recursively and draws a row with a right-click menu for each node it
 * shows. tree_node pushes the node's path as the id, lets collapsible_row draw the row, and goes
 * on to the contents only while the row is open: folder_children calls tree_node again for a
 * folder, and file_node draws a file's requests. The pushed path also keys the open state and the
 * popup, so row, menu and PopID have to stay in step. Menu clicks come back as entries in
 * `actions`.
 */
#include "app/ui/sidebar/tree_node.hpp"

#include <imgui.h>

#include <optional>
#include <string>

#include "app/ui/path_text.hpp"
#include "app/ui/sidebar/file_node.hpp"
#include "app/ui/sidebar/items.hpp"
#include "app/ui/sidebar/row_text.hpp"
#include "app/ui/sidebar/sidebar.hpp"
#include "app/ui/toolkit/glyphs.hpp"
#include "app/ui/toolkit/widgets.hpp"

namespace tavelin::app::ui::sidebar {

namespace {

constexpr std::string_view folder_icon = "\U0001F4C1";
constexpr std::string_view file_icon = "\U0001F4C4";

// A collapsible row whose id comes from `path`; true while it is open. The body is indented by
// the caller. Its probe is "node:" and the path.
bool collapsible_row(toolkit::Toolkit& kit, const std::filesystem::path& path, std::string_view icon,
                     std::string_view name) {
    // NoTreePushOnOpen stops ImGui from pushing an id and an indent for an open row, so no TreePop
    // may follow.
    constexpr ImGuiTreeNodeFlags flags = ImGuiTreeNodeFlags_DefaultOpen | ImGuiTreeNodeFlags_SpanAvailWidth |
                                         ImGuiTreeNodeFlags_NoTreePushOnOpen;
    // The toolkit draws the row and its arrow; the text is ours, so that the icon has a place of
    // its own that the screenshots can look at.
    const bool open = ImGui::TreeNodeEx("node", flags, "%s", "");
    const ImVec2 min = ImGui::GetItemRectMin();
    // Rows scrolled out of view skip the text work but still return their state, so that their
    // children keep their space in the layout. While probes are collected, such rows go on and are
    // recorded too.
    if (!ImGui::IsItemVisible() && kit.probes() == nullptr) return open;
    const std::string shown_icon = toolkit::atlas_text(icon);
    const std::string shown_name =
        toolkit::needs_atlas_mapping(name) ? toolkit::atlas_text(name) : std::string(name);
    const float icon_width = ImGui::CalcTextSize(shown_icon.data(), shown_icon.data() + shown_icon.size()).x;
    const float space = ImGui::CalcTextSize(" ").x;
    // Skips the arrow's width: a row at 10 with a spacing of 20 puts the icon at 30, and an icon
    // of 14 plus a space of 4 puts the name at 48.
    const ImVec2 icon_at(min.x + ImGui::GetTreeNodeToLabelSpacing(), min.y);
    const ImVec2 name_at(icon_at.x + icon_width + space, min.y);
    ImDrawList* draw = ImGui::GetWindowDrawList();
    const ImU32 colour = kit.colours().normal.packed();
    draw->AddText(icon_at, colour, shown_icon.data(), shown_icon.data() + shown_icon.size());
    draw->AddText(name_at, colour, shown_name.data(), shown_name.data() + shown_name.size());
    if (kit.probes() != nullptr) {
        const std::string id = path_text(path);
        const float height = ImGui::GetFontSize();
        std::string text;
        text.append(icon).append(" ").append(name);
        // The icon is painted, not an ImGui item, so its rectangle is passed explicitly. For the
        // same reason the last item is still the tree row, which record_item below relies on.
        record_rect(kit, toolkit::ProbeKind::Label, "node-icon:" + id, icon,
                    toolkit::Rect{icon_at.x, icon_at.y, icon_width, height}, kit.colours().normal);
        record_item(kit, toolkit::ProbeKind::Button, "node:" + id, text, kit.colours().normal, open);
    }
    return open;
}

}  // namespace

void tree_node(toolkit::Toolkit& kit, const AppState& state, const AppCollection& collection,
               const collection::TreeNode& node, std::vector<Action>& actions) {
    if (const auto* folder = std::get_if<collection::TreeNode::Folder>(&node.node)) {
        const std::string& id = folder->path.native();
        ImGui::PushID(id.data(), id.data() + id.size());
        const bool open = collapsible_row(kit, folder->path, folder_icon, folder->name);
        // Has to follow the row, as it tests the last item. The popup's name is resolved under the
        // pushed path, so BeginPopup below must run before PopID to find the same popup.
        ImGui::OpenPopupOnItemClick("folder-menu", ImGuiPopupFlags_MouseButtonRight);
        if (const std::optional<std::string> hover = folder_auth_hover(collection.folder_auth(folder->path)))
            toolkit::hover_text(kit, *hover);
        if (ImGui::BeginPopup("folder-menu")) {
            folder_context_menu(kit, folder->path, actions);
            ImGui::EndPopup();
        }
        // Popped before the children are drawn, so their ids don't nest under this folder's; each
        // child pushes its own path.
        ImGui::PopID();
        if (open) {
            ImGui::Indent();
            folder_children(kit, state, collection, *folder, actions);
            ImGui::Unindent();
        }
        return;
    }
    // With Folder ruled out, std::get throws if the node holds anything but a File.
    const auto& file = std::get<collection::TreeNode::File>(node.node);
    const auto parsed = collection.files.find(file.path);
    // Leaves before PushID, which keeps ImGui's id stack balanced.
    if (parsed == collection.files.end()) return;
    const std::string& id = file.path.native();
    ImGui::PushID(id.data(), id.data() + id.size());
    const bool open = collapsible_row(kit, file.path, file_icon, file.name);
    ImGui::OpenPopupOnItemClick("file-menu", ImGuiPopupFlags_MouseButtonRight);
    if (ImGui::BeginPopup("file-menu")) {
        file_context_menu(kit, actions, file.path, file.name);
        ImGui::EndPopup();
    }
    if (open) {
        ImGui::Indent();
        // Drawn while the file's id is still pushed, so equal ids for request rows in two files
        // don't clash.
        file_node(kit, state, parsed->second, file.path, actions);
        ImGui::Unindent();
    }
    ImGui::PopID();
}

void folder_children(toolkit::Toolkit& kit, const AppState& state, const AppCollection& collection,
                     const collection::TreeNode::Folder& folder, std::vector<Action>& actions) {
    // The recursion goes as deep as the open folders do, and a folder without children draws
    // nothing below its row.
    for (const collection::TreeNode& child : folder.children)
        tree_node(kit, state, collection, child, actions);
}

void folder_context_menu(toolkit::Toolkit& kit, const std::filesystem::path& dir,
                         std::vector<Action>& actions) {
    if (menu_item(kit, "New .http file\u2026", "folder-menu-new")) actions.push_back(new_file_prompt(dir));
    ImGui::Separator();
    folder_auth_items(kit, dir, "Folder auth\u2026", actions);
}

}  // namespace tavelin::app::ui::sidebar
