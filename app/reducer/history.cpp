/*
 * Fills, restores from and empties the history held in the state. Restoring goes through the same
 * action as any new tab made from HTTP text.
 */
#include "app/reducer/history.hpp"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "app/reducer/apply.hpp"

namespace tavelin::app::reducer {

Effects handle(AppState& state, action::HistoryLoaded&& action) {
    state.history = std::move(action.entries);
    return {};
}

Effects handle(AppState& state, action::RestoreHistory&& action) {
    // The index may be out of date if the list has shrunk since.
    if (action.index >= state.history.size()) return {};
    const HistoryEntry& entry = state.history[action.index];
    // Only a name the current collection still has is selected; no name keeps the selection.
    if (entry.env) {
        if (const AppCollection* current = state.current_collection()) {
            const std::vector<std::string> names = current->environments.names();
            if (std::ranges::find(names, *entry.env) != names.end()) {
                // `current` is read-only, so the collection is looked up again by its root to be
                // changed.
                state.collection_by_root(current->root)->selected_env = *entry.env;
            }
        }
    }
    return action::apply(state, action::NewTabFromHttp{entry.http});
}

Effects handle(AppState& state, action::ClearHistory&&) {
    // Memory is emptied before the effect that rewrites the stored history is returned.
    state.history.clear();
    Effects effects;
    effects.push_back(effect::RewriteHistory{});
    return effects;
}

}  // namespace tavelin::app::reducer
