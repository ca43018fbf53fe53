#pragma once

// The history window's body.

#include <vector>

#include "app/model/action.hpp"
#include "app/model/state.hpp"
#include "app/ui/show.hpp"

namespace tavelin::app::ui::windows {

void history_window(Frame& frame, const AppState& state, std::vector<Action>& actions);

}  // namespace tavelin::app::ui::windows
