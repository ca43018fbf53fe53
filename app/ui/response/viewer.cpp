#include "app/ui/response/viewer.hpp"

namespace tavelin::app::ui::response {

void show(Frame& /*frame*/, const Tab& /*tab*/, std::vector<Action>& /*actions*/) {}

}  // namespace tavelin::app::ui::response
