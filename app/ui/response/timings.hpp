#pragma once

// The Timings section: one bar per transfer phase as a waterfall, and the total.

#include "app/model/tab.hpp"
#include "app/ui/show.hpp"

namespace tavelin::app::ui::response {

void timings_bars(Frame& frame, const Tab& tab);

}  // namespace tavelin::app::ui::response
