#pragma once

// The contents of the one modal dialog, inside the modal layer that the window frame opens: a
// heading, the body, 8 points of space and a row of buttons, each appending its actions in order.
//
// Threading: the UI thread, inside a frame.

#include <vector>

#include "app/model/action.hpp"
#include "app/model/state.hpp"
#include "app/ui/show.hpp"
#include "app/ui/toolkit/toolkit.hpp"

namespace tavelin::app::ui::windows {

// The content's least width, in points.
inline constexpr float dialog_width = 460.0f;

void dialog(Frame& frame, const Dialog& open, const AppState& state, std::vector<Action>& actions);

// The button rows, left to right.
void close_tab_buttons(toolkit::Toolkit& kit, const AppState& state, TabId tab, std::vector<Action>& actions);
void close_tabs_buttons(toolkit::Toolkit& kit, const std::vector<TabId>& tabs, std::vector<Action>& actions);
void quit_buttons(toolkit::Toolkit& kit, std::vector<Action>& actions);
void conflict_buttons(toolkit::Toolkit& kit, TabId tab, std::vector<Action>& actions);
// True when "OK" was clicked.
bool prompt_buttons(toolkit::Toolkit& kit, std::vector<Action>& actions);
void delete_buttons(toolkit::Toolkit& kit, const DeleteTarget& target, std::vector<Action>& actions);

// What confirming a prompt appends, with the text as typed.
void confirm_prompt(const Prompt& prompt, const AppState& state, std::vector<Action>& actions);

// The number of open tabs with unsaved edits.
std::size_t dirty_tab_count(const AppState& state);

}  // namespace tavelin::app::ui::windows
