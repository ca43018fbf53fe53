#include "app/ui/windows/quick_open.hpp"

namespace tavelin::app::ui::windows {

bool quick_open_prepare(Frame& /*frame*/, const AppState& /*state*/, QuickOpenPass& /*pass*/,
                        std::vector<Action>& /*actions*/) {
    return true;
}

void quick_open_window(Frame& /*frame*/, const AppState& /*state*/, QuickOpenPass& /*pass*/,
                       std::vector<Action>& /*actions*/) {}

}  // namespace tavelin::app::ui::windows
