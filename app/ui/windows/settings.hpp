#pragma once

// The Settings window's body: one grid row per setting, editing a copy of the settings that the
// window frame compares with the state after drawing. It keeps nothing between frames.

#include <vector>

#include "app/model/action.hpp"
#include "app/model/settings.hpp"
#include "app/ui/show.hpp"

namespace tavelin::app::ui::windows {

// Edits `copy` in place; appends only PickCaFile (the frame reports the copy's changes).
void settings_window(Frame& frame, Settings& copy, std::vector<Action>& actions);
// The rows of the grid "settings".
void settings_grid(Frame& frame, Settings& copy, std::vector<Action>& actions);

// The frame's rule: SettingsChanged with the whole copy when it differs from the state in any
// field, nothing otherwise.
void append_settings_change(const Settings& stored, const Settings& copy, std::vector<Action>& actions);

}  // namespace tavelin::app::ui::windows
