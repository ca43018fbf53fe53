#pragma once

// Mesa unloads its DRI driver when the window system stops, and a leak report printed at exit could
// then not name it, so the leak suppressions for Mesa would not apply. Under the address sanitizer
// this keeps the display's drivers loaded until the process ends; elsewhere it does nothing.
//
// Call once a GL context is current (the drivers are loaded by then).

namespace tavelin::app::ui::glfw {

void pin_display_drivers();

}  // namespace tavelin::app::ui::glfw
