#pragma once

// The active tab's request editor: parameters, headers, body, auth and source sections.

#include <vector>

#include "app/model/action.hpp"
#include "app/model/state.hpp"
#include "app/ui/show.hpp"
#include "app/ui/widgets/var_lookup.hpp"

namespace tavelin::app::ui::request {

// Drawn in the resizable top panel of the central area.
void editor(Frame& frame, const AppState& state, const Tab& tab, const widgets::VarLookup& lookup,
            std::vector<Action>& actions);

}  // namespace tavelin::app::ui::request
