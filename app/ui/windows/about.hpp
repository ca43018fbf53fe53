#pragma once

// The about window's body.

#include "app/ui/show.hpp"

namespace tavelin::app::ui::windows {

void about_window(Frame& frame);

}  // namespace tavelin::app::ui::windows
