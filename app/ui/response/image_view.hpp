#pragma once

// A response picture: in a scroll area, scaled to fit it with its aspect ratio kept; a spinner
// while it is decoded; else the weak note "Cannot show this image: {}".
//
// Threading: the UI thread, inside a frame.

#include "app/model/prepared_body.hpp"
#include "app/model/tab.hpp"
#include "app/ui/show.hpp"

namespace tavelin::app::ui::response {

void image_view(Frame& frame, const Tab& tab, const SharedBytes& image);

}  // namespace tavelin::app::ui::response
