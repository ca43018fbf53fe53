#pragma once

// The one drawing entry that the frame loop calls: it draws the whole main window for one frame
// from a read-only state and appends one Action per user gesture, in the order the gestures were
// handled. It never changes the state and never dispatches; the caller dispatches the list after
// it returns.
//
// Per frame, on the UI thread, with the toolkit context current:
//
//   ui::Frame frame{&toolkit};
//   ui::begin_frame(frame, app.state());   // before ImGui::NewFrame()
//   ImGui::NewFrame();
//   app.update(frame);                     // calls ui::show
//   ImGui::Render();
//   ui::end_frame(frame);

#include <vector>

#include "app/model/action.hpp"
#include "app/model/state.hpp"
#include "app/ui/shortcuts.hpp"

namespace tavelin::app::ui {

namespace toolkit {
class Toolkit;
}

// The frame's root drawing area: the window's toolkit layer and the shortcuts that took their
// key presses before the toolkit started the frame. Without a toolkit nothing is drawn (the
// application object's tests run frames without a window).
struct Frame {
    toolkit::Toolkit* toolkit = nullptr;
    std::vector<ShortcutId> shortcuts;  // taken by begin_frame, in the order they are handled
};

// Before the toolkit's NewFrame: the window-wide shortcuts take their presses out of the
// frame's input (none while a modal dialog is open), then the rest reaches the toolkit.
void begin_frame(Frame& frame, const AppState& state);

// One frame of the main window: the shortcuts' actions, the menu bar, the status bar, the
// sidebar, the central area, then the floating windows and the dialog.
void show(Frame& frame, const AppState& state, std::vector<Action>& actions);

// After the frame was drawn: its input is done with.
void end_frame(Frame& frame);

}  // namespace tavelin::app::ui
