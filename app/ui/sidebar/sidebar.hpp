#pragma once

// The left panel "sidebar": the heading row, then either the empty state with the recently
// opened collections, or the scroll area "tree" with one collapsible section per open collection
// and the empty area below them.
//
// Threading: the UI thread, inside a frame.

#include <filesystem>
#include <string_view>
#include <vector>

#include "app/model/action.hpp"
#include "app/model/state.hpp"
#include "app/ui/show.hpp"
#include "app/ui/toolkit/toolkit.hpp"

namespace tavelin::app::ui::sidebar {

void show(Frame& frame, const AppState& state, std::vector<Action>& actions);

// "Collections" with the small "Open…" button at the right end of the row.
void header_row(toolkit::Toolkit& kit, std::vector<Action>& actions);
void open_button(toolkit::Toolkit& kit, std::vector<Action>& actions);

// With no collection open: what a collection is, "Open folder…", and the recent collections.
void empty_state(toolkit::Toolkit& kit, const AppState& state, std::vector<Action>& actions);

// The content of the scroll area "tree": one section per collection, then the empty area below.
void collection_tree(toolkit::Toolkit& kit, const AppState& state, const std::filesystem::path* current_root,
                     std::vector<Action>& actions);
void tree_background_menu(toolkit::Toolkit& kit, std::vector<Action>& actions);

// The action that opens the prompt for a new request file in `dir`.
Action new_file_prompt(const std::filesystem::path& dir);

// The two menu entries about the authorization of `dir`: `first_label` ("Default auth…" for a
// collection's root, "Folder auth…" for another folder), then "Consolidate auth…".
void folder_auth_items(toolkit::Toolkit& kit, const std::filesystem::path& dir, std::string_view first_label,
                       std::vector<Action>& actions);

}  // namespace tavelin::app::ui::sidebar
