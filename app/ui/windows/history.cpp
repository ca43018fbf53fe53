#include "app/ui/windows/history.hpp"

namespace tavelin::app::ui::windows {

void history_window(Frame& /*frame*/, const AppState& /*state*/, std::vector<Action>& /*actions*/) {}

}  // namespace tavelin::app::ui::windows
