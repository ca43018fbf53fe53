#pragma once

// The settings window's body: it edits the frame's copy of the settings, which the frame compares
// with the state after the window.

#include <vector>

#include "app/model/action.hpp"
#include "app/model/settings.hpp"
#include "app/ui/show.hpp"

namespace tavelin::app::ui::windows {

void settings_window(Frame& frame, Settings& settings, std::vector<Action>& actions);

}  // namespace tavelin::app::ui::windows
