#pragma once

// The folder and file rows of a collection's tree: collapsible rows whose open state the toolkit
// keeps under an id made from the node's path, open by default, in the order the scan stored.
//
// Threading: the UI thread, inside a frame.

#include <filesystem>
#include <vector>

#include "app/model/action.hpp"
#include "app/model/state.hpp"
#include "app/ui/toolkit/toolkit.hpp"
#include "core/collection/collection.hpp"

namespace tavelin::app::ui::sidebar {

// One node and, while it is open, everything below it. A file without a parsed HttpFile is left
// out.
void tree_node(toolkit::Toolkit& kit, const AppState& state, const AppCollection& collection,
               const collection::TreeNode& node, std::vector<Action>& actions);
void folder_children(toolkit::Toolkit& kit, const AppState& state, const AppCollection& collection,
                     const collection::TreeNode::Folder& folder, std::vector<Action>& actions);
void folder_context_menu(toolkit::Toolkit& kit, const std::filesystem::path& dir,
                         std::vector<Action>& actions);

}  // namespace tavelin::app::ui::sidebar
