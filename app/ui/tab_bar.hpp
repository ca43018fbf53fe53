#pragma once

// The tab strip's row: one tab per open request with its "×" and context menu, then "+".

#include <string>
#include <vector>

#include "app/model/action.hpp"
#include "app/model/state.hpp"
#include "app/ui/show.hpp"

namespace tavelin::app::ui {

// The tab's title, then " •" when it has unsaved edits, then " ⏳" while a send is in flight.
std::string tab_label(const Tab& tab);

// The ids of every open tab but `tab`, in tab order; empty when it is the only one.
std::vector<TabId> other_tab_ids(const AppState& state, TabId tab);

// Drawn inside the horizontally scrolling area "tabs".
void tab_bar(Frame& frame, const AppState& state, std::vector<Action>& actions);

// The body of a tab's context menu: "Rename…", "Close", "Close others", "Close all".
void tab_context_menu(Frame& frame, const Tab& tab, const AppState& state, std::vector<Action>& actions);

}  // namespace tavelin::app::ui
