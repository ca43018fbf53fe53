#pragma once

// The left panel "sidebar": one collapsible tree per open collection and their menus.

#include <vector>

#include "app/model/action.hpp"
#include "app/model/state.hpp"
#include "app/ui/show.hpp"

namespace tavelin::app::ui::sidebar {

void show(Frame& frame, const AppState& state, std::vector<Action>& actions);

}  // namespace tavelin::app::ui::sidebar
