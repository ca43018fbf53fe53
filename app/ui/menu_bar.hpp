#pragma once

// The top panel "menu": the menu bar with the File, View and Help menus and the environment
// picker, and the secret test that binds the picked environment to one tab.

#include <string_view>
#include <vector>

#include "app/model/action.hpp"
#include "app/model/state.hpp"
#include "app/ui/show.hpp"

namespace tavelin::app::ui {

// Drawn inside the menu bar of the panel "menu".
void menu_bar(Frame& frame, const AppState& state, std::vector<Action>& actions);

// Whether the value of variable `name` must be masked in `tab`: the private environments file
// of the tab's collection defines it in the selected environment, or else in "$shared", with a
// value that is not a JSON array or object. The collection is chosen as the tab's variable
// context chooses it.
bool variable_is_secret(const AppState& state, const Tab& tab, std::string_view name);

}  // namespace tavelin::app::ui
