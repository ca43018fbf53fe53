#pragma once

// The History window's body: the requests sent so far, newest first, each reopened in a new tab
// with "Open"; "Clear" empties the list.

#include <vector>

#include "app/model/action.hpp"
#include "app/model/state.hpp"
#include "app/ui/show.hpp"

namespace tavelin::app::ui::windows {

void history_window(Frame& frame, const AppState& state, std::vector<Action>& actions);

// The rows of the grid "history"; a row's "Open" is "history-open-{index into the history}".
void history_rows(Frame& frame, const AppState& state, bool dark, std::vector<Action>& actions);

}  // namespace tavelin::app::ui::windows
