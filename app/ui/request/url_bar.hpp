#pragma once

// The active tab's URL bar: method, URL with placeholders, the send and request menus.

#include <vector>

#include "app/model/action.hpp"
#include "app/model/state.hpp"
#include "app/ui/show.hpp"
#include "app/ui/widgets/var_lookup.hpp"

namespace tavelin::app::ui::request {

// Drawn in one horizontal row of the central area.
void url_bar(Frame& frame, const Tab& tab, TabId id, const AppState& state, const widgets::VarLookup& lookup,
             std::vector<Action>& actions);

}  // namespace tavelin::app::ui::request
