#pragma once

// The central area of the main window: the tab strip, a separator, then the active tab (its
// orphaned notice, URL bar, request editor and response viewer) or the welcome screen.

#include <string_view>
#include <vector>

#include "app/model/action.hpp"
#include "app/model/state.hpp"
#include "app/ui/show.hpp"

namespace tavelin::app::ui {

inline constexpr std::string_view orphaned_notice =
    "This request is no longer in its file. Save writes it to a file you pick.";

// The first tab whose id is AppState.active_tab; null when there is no active tab or no tab has
// that id (a stale id shows the welcome screen).
const Tab* active_tab(const AppState& state);

void central_panel(Frame& frame, const AppState& state, std::vector<Action>& actions);
// The horizontally scrolling area "tabs" holding the tab bar; its scroll bar has room of its own.
void tab_strip(Frame& frame, const AppState& state, std::vector<Action>& actions);
void welcome(Frame& frame, std::vector<Action>& actions);

}  // namespace tavelin::app::ui
