#pragma once

// Everything that floats over the main window, in order: the modal dialog, the settings,
// history, cookies and about windows, the environment editor, quick open.

#include <vector>

#include "app/model/action.hpp"
#include "app/model/state.hpp"
#include "app/ui/show.hpp"

namespace tavelin::app::ui::windows {

// Drawn after the main window's panels, over the whole window.
void show(Frame& frame, const AppState& state, std::vector<Action>& actions);

}  // namespace tavelin::app::ui::windows
