#include "app/ui/tab_bar.hpp"

namespace tavelin::app::ui {

void tab_bar(Frame& /*frame*/, const AppState& /*state*/, std::vector<Action>& /*actions*/) {}

}  // namespace tavelin::app::ui
