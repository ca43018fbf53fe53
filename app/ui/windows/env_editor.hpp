#pragma once

// The environment editor's body. It edits the frame's copy of the editor and appends its own
// EnvEditorChanged for edits; a changed selection and a save request are the frame's to append.

#include <vector>

#include "app/model/action.hpp"
#include "app/model/tool_windows.hpp"
#include "app/ui/show.hpp"

namespace tavelin::app::ui::windows {

void environment_editor(Frame& frame, EnvEditor& editor, std::vector<Action>& actions, bool& save_requested);

}  // namespace tavelin::app::ui::windows
