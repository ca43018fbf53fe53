#pragma once

// The one drawing entry that the frame loop calls: it draws the whole main window
// for one frame from a read-only state and appends one Action per user gesture, in
// the order the gestures were handled. It never changes the state and never
// dispatches; the caller dispatches the list after it returns.

#include <vector>

#include "app/model/action.hpp"
#include "app/model/state.hpp"

namespace tavelin::app::ui {

// The frame's root UI handle: what drawing needs of the GUI toolkit (its context).
// Empty while the program has no window.
struct Frame {};

void show(Frame& frame, const AppState& state, std::vector<Action>& actions);

}  // namespace tavelin::app::ui
