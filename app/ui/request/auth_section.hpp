#pragma once

// The pieces of the Auth section shown under a request that inherits its auth (editor.hpp draws
// the section itself).
//
// Threading: the UI thread, inside a frame.

#include <vector>

#include "app/model/action.hpp"
#include "app/ui/request/inherited_auth.hpp"
#include "app/ui/toolkit/toolkit.hpp"

namespace tavelin::app::ui::request {

// "Uses", the header in monospace, "from {folder}.", wrapping when the row is narrow.
void inherited_auth_line(toolkit::Toolkit& kit, const InheritedView& view);
// "Folder auth…" (below the root only) and "Collection default…".
void inherited_auth_note(toolkit::Toolkit& kit, const InheritedView& view, std::vector<Action>& actions);
// The whole explanation: where the header comes from, the buttons, the untitled note.
void inherited_explanation(toolkit::Toolkit& kit, const InheritedView& view, std::vector<Action>& actions);

}  // namespace tavelin::app::ui::request
