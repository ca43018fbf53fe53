#include "app/ui/windows/env_editor.hpp"

namespace tavelin::app::ui::windows {

void environment_editor(Frame& /*frame*/, EnvEditor& /*editor*/, std::vector<Action>& /*actions*/,
                        bool& /*save_requested*/) {}

}  // namespace tavelin::app::ui::windows
