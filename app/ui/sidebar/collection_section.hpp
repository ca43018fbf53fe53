#pragma once

// One collection's section of the tree: its header row (expand arrow, name, "+ ⟳ ×"), its
// context menu, and its body (the .gitignore warning, load errors, the folder tree).
//
// Threading: the UI thread, inside a frame.

#include <cstddef>
#include <vector>

#include "app/model/action.hpp"
#include "app/model/state.hpp"
#include "app/ui/toolkit/toolkit.hpp"

namespace tavelin::app::ui::sidebar {

// Whether the name is highlighted: the current collection's, and only from two collections on.
constexpr bool highlight_name(bool is_current, std::size_t open_collections) {
    return is_current && open_collections >= 2;
}

// The section: its open state is the toolkit's, kept under an id made from the root path, and
// starts open. `index` numbers the probes.
void collection_section(toolkit::Toolkit& kit, const AppState& state, const AppCollection& collection,
                        std::size_t index, bool is_current, std::vector<Action>& actions);

// The header row; true when its expand arrow was clicked.
bool collection_header(toolkit::Toolkit& kit, const AppState& state, const AppCollection& collection,
                       std::size_t index, bool is_current, bool open, std::vector<Action>& actions);
void collection_header_buttons(toolkit::Toolkit& kit, const AppCollection& collection, std::size_t index,
                               std::vector<Action>& actions);
void collection_context_menu(toolkit::Toolkit& kit, const AppCollection& collection,
                             std::vector<Action>& actions);
void collection_body(toolkit::Toolkit& kit, const AppState& state, const AppCollection& collection,
                     std::size_t index, std::vector<Action>& actions);
void gitignore_warning(toolkit::Toolkit& kit, const AppCollection& collection, std::size_t index,
                       std::vector<Action>& actions);
void gitignore_offer_buttons(toolkit::Toolkit& kit, const AppCollection& collection, std::size_t index,
                             std::vector<Action>& actions);

}  // namespace tavelin::app::ui::sidebar
