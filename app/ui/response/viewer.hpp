#pragma once

// The active tab's response viewer: the running request, the last error, a placeholder, or the
// last response with its status row, its section selectors and the chosen section (body,
// headers or timings).

#include <vector>

#include "app/model/action.hpp"
#include "app/model/state.hpp"
#include "app/model/tab.hpp"
#include "app/ui/show.hpp"

namespace tavelin::app::ui::response {

// Drawn in the rest of the central area, below the request editor. The state tells whether a
// dialog or quick open, drawn later in the frame, is open.
void show(Frame& frame, const AppState& state, const Tab& tab, std::vector<Action>& actions);

// A spinner, "Sending… {:.1} s" and "Cancel"; the window repaints again after 100 ms.
void sending_row(Frame& frame, const Tab& tab, std::vector<Action>& actions);
// "Send the request to see the response here." centred in the area left.
void empty_placeholder(Frame& frame);
// "Body", "Headers ({})", "Timings"; a click selects, the selected one too.
void section_tabs(Frame& frame, const Tab& tab, std::vector<Action>& actions);

}  // namespace tavelin::app::ui::response
