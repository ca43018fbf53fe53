#pragma once

// The environment editor's single-line fields for a variable's name and value: a fixed width,
// the standard control height, the value's in the monospace font.

#include <string>

#include "app/ui/show.hpp"

namespace tavelin::app::ui::windows {

// True in the frame its text changed. `width` in points.
bool env_editor_field(Frame& frame, const std::string& id, std::string& text, float width, bool mono);

}  // namespace tavelin::app::ui::windows
