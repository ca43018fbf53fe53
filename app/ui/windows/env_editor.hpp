#pragma once

// The environment editor's body: the environment row, the grid of the selected environment's
// variables from both files, "Add variable", and the save row. It edits the frame's copy of the
// editor state and appends EnvEditorChanged for every edit; the frame appends the selection
// change, the save and the close.

#include <span>
#include <vector>

#include "app/model/action.hpp"
#include "app/model/tool_windows.hpp"
#include "app/ui/show.hpp"
#include "app/ui/windows/env_editor_rows.hpp"

namespace tavelin::app::ui::windows {

void environment_editor(Frame& frame, EnvEditor& copy, std::vector<Action>& actions, bool& save_requested);

// "Environment:", the combo box "env-edit-sel" and "New…".
void env_selector(Frame& frame, EnvEditor& copy, std::vector<Action>& actions);

// What the user did to the rows in one frame.
struct EnvGridEdit {
    bool changed = false;
    std::optional<std::size_t> deleted;
};

// The grid "env-vars" in its scroll area.
EnvGridEdit env_variables_grid(Frame& frame, EnvEditor& copy, std::vector<EnvRow>& rows,
                               std::vector<Action>& actions);
// Its header and rows; a reveal is appended at once.
EnvGridEdit env_grid_rows(Frame& frame, EnvEditor& copy, std::vector<EnvRow>& rows,
                          std::vector<Action>& actions);

// "Save", enabled while the copy is dirty, and its note.
void env_save_row(Frame& frame, const EnvEditor& copy, bool& save_requested);

}  // namespace tavelin::app::ui::windows
