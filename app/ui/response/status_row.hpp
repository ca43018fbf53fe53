#pragma once

// The response's status row: status and reason in the class colour, the total time, the
// size, the HTTP version (and where the body is kept), then the body actions at the right.

#include <vector>

#include "app/model/action.hpp"
#include "app/model/tab.hpp"
#include "app/ui/show.hpp"

namespace tavelin::app::ui::response {

void status_row(Frame& frame, const Tab& tab, std::vector<Action>& actions);
// From the right edge: "Save to file…", then "Copy body" when there is a prepared body that
// is not a picture; "Copy body" hands the shown text to the clipboard at once, no action.
void body_actions(Frame& frame, const Tab& tab, std::vector<Action>& actions);

}  // namespace tavelin::app::ui::response
