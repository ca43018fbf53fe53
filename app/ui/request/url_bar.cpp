#include "app/ui/request/url_bar.hpp"

namespace tavelin::app::ui::request {

void url_bar(Frame& /*frame*/, const Tab& /*tab*/, TabId /*id*/, const AppState& /*state*/,
             const widgets::VarLookup& /*lookup*/, std::vector<Action>& /*actions*/) {}

}  // namespace tavelin::app::ui::request
