#pragma once

// The contents of the one modal dialog, inside the modal layer that the window frame opens.

#include <vector>

#include "app/model/action.hpp"
#include "app/model/state.hpp"
#include "app/ui/show.hpp"

namespace tavelin::app::ui::windows {

// The heading, body and button row of the open dialog; every button appends its actions.
void dialog(Frame& frame, const Dialog& open, const AppState& state, std::vector<Action>& actions);

}  // namespace tavelin::app::ui::windows
