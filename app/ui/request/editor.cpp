#include "app/ui/request/editor.hpp"

namespace tavelin::app::ui::request {

void editor(Frame& /*frame*/, const AppState& /*state*/, const Tab& /*tab*/,
            const widgets::VarLookup& /*lookup*/, std::vector<Action>& /*actions*/) {}

}  // namespace tavelin::app::ui::request
