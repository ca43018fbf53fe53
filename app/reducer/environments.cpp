/*
 * Stores environments that were read from disk and records which one the user picked. A load finds
 * its collection by root, so a result that arrives after the collection was closed is dropped.
 */
#include "app/reducer/environments.hpp"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace tavelin::app::reducer {

Effects handle(AppState& state, action::EnvironmentsLoaded&& action) {
    AppCollection* collection = state.collection_by_root(action.root);
    if (collection == nullptr) return {};
    if (!action.result) {
        // The environments that last loaded stay in use.
        collection->env_error = std::move(action.result.error());
        return {};
    }
    auto& [environments, offer] = *action.result;
    collection->environments = std::move(environments);
    collection->env_error.reset();
    collection->gitignore_offer = offer;
    // A selection survives a reload only if its name still exists; otherwise no environment is
    // selected.
    if (collection->selected_env) {
        const std::vector<std::string> names = collection->environments.names();
        if (std::ranges::find(names, *collection->selected_env) == names.end())
            collection->selected_env.reset();
    }
    return {};
}

Effects handle(AppState& state, action::SelectEnv&& action) {
    const AppCollection* current = state.current_collection();
    if (current == nullptr) return {};
    // Looked up again by root because current_collection was taken as const here.
    AppCollection& collection = *state.collection_by_root(current->root);
    collection.selected_env = std::move(action.name);
    // Choosing an environment also makes its collection the active one.
    state.active_collection = collection.root;
    return {};
}

}  // namespace tavelin::app::reducer
