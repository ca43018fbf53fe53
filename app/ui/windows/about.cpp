#include "app/ui/windows/about.hpp"

namespace tavelin::app::ui::windows {

void about_window(Frame& /*frame*/) {}

}  // namespace tavelin::app::ui::windows
