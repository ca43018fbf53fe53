#include "app/ui/windows/dialog.hpp"

namespace tavelin::app::ui::windows {

void dialog(Frame& /*frame*/, const Dialog& /*open*/, const AppState& /*state*/,
            std::vector<Action>& /*actions*/) {}

}  // namespace tavelin::app::ui::windows
