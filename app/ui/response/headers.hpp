#pragma once

// The Headers section: the response headers as a striped grid of names and values in received
// order, and below it the final URL when it differs from the URL as written.

#include "app/model/tab.hpp"
#include "app/ui/show.hpp"

namespace tavelin::app::ui::response {

void headers_grid(Frame& frame, const Tab& tab);
// The grid's rows: the name in strong monospace, the value in monospace.
void header_rows(Frame& frame, const Tab& tab);

}  // namespace tavelin::app::ui::response
