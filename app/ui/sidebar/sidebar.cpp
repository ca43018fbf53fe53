#include "app/ui/sidebar/sidebar.hpp"

namespace tavelin::app::ui::sidebar {

void show(Frame& /*frame*/, const AppState& /*state*/, std::vector<Action>& /*actions*/) {}

}  // namespace tavelin::app::ui::sidebar
