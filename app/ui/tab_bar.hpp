#pragma once

// The tab strip's row: one tab per open request, its menu, and the strip's own controls.

#include <vector>

#include "app/model/action.hpp"
#include "app/model/state.hpp"
#include "app/ui/show.hpp"

namespace tavelin::app::ui {

// Drawn inside the horizontally scrolling area "tabs".
void tab_bar(Frame& frame, const AppState& state, std::vector<Action>& actions);

}  // namespace tavelin::app::ui
