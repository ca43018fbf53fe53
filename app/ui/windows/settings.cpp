#include "app/ui/windows/settings.hpp"

namespace tavelin::app::ui::windows {

void settings_window(Frame& /*frame*/, Settings& /*settings*/, std::vector<Action>& /*actions*/) {}

}  // namespace tavelin::app::ui::windows
