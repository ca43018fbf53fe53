#include "app/ui/menu_bar.hpp"

namespace tavelin::app::ui {

void menu_bar(Frame& /*frame*/, const AppState& /*state*/, std::vector<Action>& /*actions*/) {}

bool variable_is_secret(const AppState& state, const Tab& tab, std::string_view name) {
    const AppCollection* collection =
        tab.origin ? state.collection_containing(tab.origin->file) : state.current_collection();
    if (collection == nullptr) return false;
    const std::string_view environment =
        collection->selected_env ? std::string_view(*collection->selected_env) : std::string_view("$shared");
    return collection->environments.is_secret(environment, name);
}

}  // namespace tavelin::app::ui
