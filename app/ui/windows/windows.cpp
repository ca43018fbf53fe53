#include "app/ui/windows/windows.hpp"

namespace tavelin::app::ui::windows {

void show(Frame& /*frame*/, const AppState& /*state*/, std::vector<Action>& /*actions*/) {}

}  // namespace tavelin::app::ui::windows
