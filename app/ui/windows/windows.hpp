#pragma once

// Everything that floats over the main window, in order: the modal dialog, the settings,
// history, cookies and about windows, the environment editor, quick open. Each is drawn only
// while the state says it is open; windows that edit a record work on a copy made afresh every
// frame, and one action carrying the whole copy is appended when it differs from the state.

#include <string>
#include <vector>

#include "app/model/action.hpp"
#include "app/model/state.hpp"
#include "app/ui/show.hpp"

namespace tavelin::app::ui::windows {

// Drawn after the main window's panels, over the whole window.
void show(Frame& frame, const AppState& state, std::vector<Action>& actions);

// The environment editor's title: "Environments: " with the last name of its folder, and " •"
// while it has unsaved edits.
std::string env_editor_title(const EnvEditor& editor);

// The jar the cookies window shows: the current collection's, or the one of requests outside
// every collection when none is current; null when that jar was never made.
const cookies::CookieJar* shown_cookie_jar(const AppState& state);

// Whether Escape and a click outside close the dialog: every dialog but a conflict, which waits
// for one of its own buttons.
bool closes_on_dismiss(const Dialog& dialog);

}  // namespace tavelin::app::ui::windows
