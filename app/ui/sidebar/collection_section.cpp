/*
 * Draws one collection of the sidebar: a header row and, while the section is open, an indented
 * body with warnings, load errors and the folder tree. collection_section keeps the open state in
 * ImGui's storage; the controls append actions that name the collection by its root path and leave
 * the collection itself unchanged. An ID made from that path encloses the whole section, so fixed
 * names such as "collection-menu" do not clash between collections.
 */
#include "app/ui/sidebar/collection_section.hpp"

#include <imgui.h>

#include <array>
#include <string>

#include <fmt/format.h>

#include "app/ui/path_text.hpp"
#include "app/ui/sidebar/items.hpp"
#include "app/ui/sidebar/sidebar.hpp"
#include "app/ui/sidebar/tree_node.hpp"
#include "app/ui/toolkit/layout.hpp"
#include "app/ui/toolkit/widgets.hpp"

namespace tavelin::app::ui::sidebar {

namespace {

using toolkit::TextStyle;

// Labels wrapped at the right edge of the area, less `inset` points.
class Wrapped {
  public:
    // The wrap position is counted from the window's left, as GetContentRegionMax is: a content
    // edge at 240 with an inset of 6 points wraps at 234 at scale 1. The destructor pops it, so
    // the object's scope decides which labels wrap.
    Wrapped(const toolkit::Toolkit& kit, float inset) {
        ImGui::PushTextWrapPos(ImGui::GetContentRegionMax().x - kit.pt(inset));
    }
    // A copy would pop a second time for a single push.
    Wrapped(const Wrapped&) = delete;
    Wrapped& operator=(const Wrapped&) = delete;
    ~Wrapped() { ImGui::PopTextWrapPos(); }
};

}  // namespace

void collection_section(toolkit::Toolkit& kit, const AppState& state, const AppCollection& collection,
                        std::size_t index, bool is_current, std::vector<Action>& actions) {
    const std::string& root = collection.root.native();
    // Begin and end are passed, so the whole path is hashed. The ID does not depend on `index`,
    // and the open state therefore stays with its collection when the list shifts.
    ImGui::PushID(root.data(), root.data() + root.size());
    ImGuiStorage* storage = ImGui::GetStateStorage();
    const ImGuiID key = ImGui::GetID("section");
    bool open = storage->GetBool(key, true);
    // The header is drawn with the old state and the body with the new one: after a click the body
    // appears or goes in this frame, the arrow turns in the next.
    if (collection_header(kit, state, collection, index, is_current, open, actions)) {
        open = !open;
        storage->SetBool(key, open);
    }
    if (open) {
        ImGui::Indent();
        collection_body(kit, state, collection, index, actions);
        ImGui::Unindent();
    }
    ImGui::PopID();
}

bool collection_header(toolkit::Toolkit& kit, const AppState& state, const AppCollection& collection,
                       std::size_t index, bool is_current, bool open, std::vector<Action>& actions) {
    const ImVec2 at = ImGui::GetCursorScreenPos();
    // Measured before any item moves the cursor; the name, the buttons and the closing Dummy are
    // all placed from this rectangle.
    const toolkit::Rect row{at.x, at.y, ImGui::GetContentRegionAvail().x, ImGui::GetFrameHeight()};

    const bool toggled = expand_arrow(kit, fmt::format("section-toggle-{}", index), open);
    ImGui::SameLine();
    ImGui::PushFont(kit.font(toolkit::FontRole::Strong));
    // The line height is read while the Strong font is pushed, since the body font's could differ.
    const float name_height = ImGui::GetTextLineHeight();
    ImGui::PopFont();
    // Keeps the x that SameLine gave and centres only the height: a row of 24 with a name of 16
    // starts the name 4 pixels down.
    ImGui::SetCursorScreenPos(ImVec2(ImGui::GetCursorScreenPos().x, row.y + (row.h - name_height) / 2.0f));
    const Clicks clicks = clickable_name(kit, collection.name(), fmt::format("collection-name-{}", index),
                                         highlight_name(is_current, state.collections.size()));
    if (clicks.primary) actions.push_back(action::SetActiveCollection{collection.root});
    // Has to run at the same level of the ID stack as the BeginPopup below, or the two would name
    // different popups.
    if (clicks.secondary) ImGui::OpenPopup("collection-menu");
    toolkit::hover_text(kit, path_text(collection.root) + "\nClick to use its environments for new tabs");

    // Back to the row's start, because collection_header_buttons measures its own row from the
    // cursor.
    ImGui::SetCursorScreenPos(ImVec2(row.x, row.y));
    collection_header_buttons(kit, collection, index, actions);
    ImGui::SetCursorScreenPos(ImVec2(row.x, row.y));
    // Takes up the row's full height, so that the body starts below it wherever the last button
    // left the cursor. One pixel of width keeps it from widening the content.
    ImGui::Dummy(ImVec2(1.0f, row.h));

    if (ImGui::BeginPopup("collection-menu")) {
        collection_context_menu(kit, collection, actions);
        ImGui::EndPopup();
    }
    return toggled;
}

// Expects the cursor at the left end of the header row. Works in two passes, since the position of
// a button depends on the widths of those to its right: first all widths are measured, then the
// buttons are drawn at the computed left edges.
void collection_header_buttons(toolkit::Toolkit& kit, const AppCollection& collection, std::size_t index,
                               std::vector<Action>& actions) {
    const ImVec2 at = ImGui::GetCursorScreenPos();
    const toolkit::Rect row{at.x, at.y, ImGui::GetContentRegionAvail().x, ImGui::GetFrameHeight()};
    struct HeaderButton {
        std::string_view text;
        std::string_view word;
        std::string_view hover;
    };
    // Right to left: "×" at the right edge, so that they read "+ ⟳ ×".
    constexpr std::array<HeaderButton, 3> buttons{{
        {"\u00D7", "close", "Close this collection"},
        {"\u27F3", "rescan", "Reload from disk"},
        {"+", "new", "New .http file"},
    }};
    std::array<std::string, 3> ids;
    std::array<float, 3> widths{};
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        // The word keeps the ids apart within a collection and the index between collections: the
        // first button of collection 0 becomes "collection-close-0".
        ids[i] = fmt::format("collection-{}-{}", buttons[i].word, index);
        // Measured with the same id and `small` option as the button drawn below, so that the
        // width fits it.
        widths[i] = toolkit::button_width(kit, buttons[i].text, {.id = ids[i], .small = true});
    }
    const std::vector<float> lefts =
        toolkit::right_to_left(row.right(), widths, ImGui::GetStyle().ItemSpacing.x);
    const float y = row.y + (row.h - ImGui::GetTextLineHeight()) / 2.0f;
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        ImGui::SetCursorScreenPos(ImVec2(lefts[i], y));
        const bool clicked = toolkit::button(kit, buttons[i].text, {.id = ids[i], .small = true});
        toolkit::hover_text(kit, buttons[i].hover);
        if (!clicked) continue;
        // The cases follow the order of `buttons`: 0 closes, 1 rescans, the rest creates a file.
        // Reordering or extending the array means changing them too.
        switch (i) {
            case 0:
                actions.push_back(action::CloseCollection{collection.root});
                break;
            case 1:
                actions.push_back(action::Rescan{collection.root});
                break;
            default:
                actions.push_back(new_file_prompt(collection.root));
                break;
        }
    }
}

// Repeats the three actions of the header buttons and adds the folder's auth items. Called between
// BeginPopup and EndPopup.
void collection_context_menu(toolkit::Toolkit& kit, const AppCollection& collection,
                             std::vector<Action>& actions) {
    if (menu_item(kit, "New .http file\u2026", "collection-menu-new"))
        actions.push_back(new_file_prompt(collection.root));
    if (menu_item(kit, "Reload from disk", "collection-menu-rescan"))
        actions.push_back(action::Rescan{collection.root});
    ImGui::Separator();
    folder_auth_items(kit, collection.root, "Default auth\u2026", actions);
    ImGui::Separator();
    if (menu_item(kit, "Close collection", "collection-menu-close"))
        actions.push_back(action::CloseCollection{collection.root});
}

void collection_body(toolkit::Toolkit& kit, const AppState& state, const AppCollection& collection,
                     std::size_t index, std::vector<Action>& actions) {
    // The box needs an offer that was not dismissed. Its buttons only append actions, so it stays
    // for the rest of the frame in which one is clicked.
    if (collection.gitignore_offer && !collection.gitignore_dismissed) {
        const toolkit::GroupFrame frame(kit, fmt::format("gitignore-frame-{}", index));
        gitignore_warning(kit, collection, index, actions);
    }
    {
        // The scope ends before the tree, so the errors wrap while the file and folder rows do
        // not.
        const Wrapped wrapped(kit, 0.0f);
        if (collection.env_error) {
            toolkit::label(kit, fmt::format("Environments: {}", *collection.env_error), TextStyle::Error,
                           fmt::format("env-error-{}", index));
        }
        // Both numbers go into the id, as one collection can have several errors: the second one
        // of collection 0 is "folder-error-0-1".
        for (std::size_t k = 0; k < collection.folder_errors.size(); ++k) {
            toolkit::label(kit, fmt::format("Folder settings: {}", collection.folder_errors[k]),
                           TextStyle::Error, fmt::format("folder-error-{}-{}", index, k));
        }
    }
    // get_if gives null when the root node is not a folder; that case and a folder without
    // children both end in the offer to create a file. The errors above are shown either way.
    const auto* root = std::get_if<collection::TreeNode::Folder>(&collection.tree.node);
    if (root == nullptr || root->children.empty()) {
        toolkit::label(kit, "No .http files yet.", TextStyle::Weak, fmt::format("no-files-{}", index));
        if (toolkit::button(kit, "Create one", {.id = fmt::format("create-one-{}", index)}))
            actions.push_back(new_file_prompt(collection.root));
        return;
    }
    // The root folder gets no row of its own, since the header stands for it; its children form
    // the top level.
    for (const collection::TreeNode& child : root->children)
        tree_node(kit, state, collection, child, actions);
}

void gitignore_warning(toolkit::Toolkit& kit, const AppCollection& collection, std::size_t index,
                       std::vector<Action>& actions) {
    {
        // Inside the group frame: its margin on the right too.
        const Wrapped wrapped(kit, 6.0f);
        toolkit::label(kit,
                       "http-client.private.env.json is not in .gitignore, so secrets could be committed.",
                       TextStyle::Warning, fmt::format("gitignore-warning-{}", index));
    }
    // Outside the wrapped scope, which covers the warning's text alone.
    gitignore_offer_buttons(kit, collection, index, actions);
}

void gitignore_offer_buttons(toolkit::Toolkit& kit, const AppCollection& collection, std::size_t index,
                             std::vector<Action>& actions) {
    if (toolkit::button(kit, "Add to .gitignore", {.id = fmt::format("gitignore-add-{}", index)}))
        actions.push_back(action::AddPrivateFileToGitignore{collection.root});
    ImGui::SameLine();
    if (toolkit::button(kit, "Dismiss", {.id = fmt::format("gitignore-dismiss-{}", index)}))
        actions.push_back(action::DismissGitignoreOffer{collection.root});
}

}  // namespace tavelin::app::ui::sidebar
