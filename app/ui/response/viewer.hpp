#pragma once

// The active tab's response viewer: status line, body, headers and timings.

#include <vector>

#include "app/model/action.hpp"
#include "app/model/tab.hpp"
#include "app/ui/show.hpp"

namespace tavelin::app::ui::response {

// Drawn in the rest of the central area, below the request editor.
void show(Frame& frame, const Tab& tab, std::vector<Action>& actions);

}  // namespace tavelin::app::ui::response
