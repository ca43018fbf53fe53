#include "app/ui/show.hpp"

namespace tavelin::app::ui {

// Nothing to draw yet: the window and its areas replace this body.
void show(Frame& /*frame*/, const AppState& /*state*/, std::vector<Action>& /*actions*/) {}

}  // namespace tavelin::app::ui
