#pragma once

// Our keys and modifiers from GLFW's. Letters follow the keyboard layout: GLFW names a printable
// key by the character the layout gives it, and that character decides the letter.

#include <string_view>

#include "app/ui/toolkit/input.hpp"

namespace tavelin::app::ui::glfw {

// `layout_name`: what glfwGetKeyName reports for the key (empty when it reports nothing).
toolkit::Key key_from_glfw(int glfw_key, std::string_view layout_name);

// The modifiers held after an event: GLFW's `mods` (what was held before the event, on X11) with
// the event's own modifier key pressed or released.
toolkit::Mods mods_after(int glfw_key, int glfw_action, int glfw_mods);

}  // namespace tavelin::app::ui::glfw
