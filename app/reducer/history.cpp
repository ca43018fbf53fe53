#include "app/reducer/history.hpp"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "app/reducer/apply.hpp"

namespace tavelin::app::reducer {

std::optional<action::NewTabFromHttp> select_history_entry(AppState& state, std::uint64_t index) {
    if (index >= state.history.size()) return std::nullopt;
    const HistoryEntry& entry = state.history[index];
    if (entry.env) {
        if (const AppCollection* current = state.current_collection()) {
            const std::vector<std::string> names = current->environments.names();
            if (std::ranges::find(names, *entry.env) != names.end()) {
                state.collection_by_root(current->root)->selected_env = *entry.env;
            }
        }
    }
    return action::NewTabFromHttp{entry.http};
}

Effects handle(AppState& state, action::HistoryLoaded&& action) {
    state.history = std::move(action.entries);
    return {};
}

Effects handle(AppState& state, action::RestoreHistory&& action) {
    std::optional<action::NewTabFromHttp> open = select_history_entry(state, action.index);
    if (!open) return {};
    return action::apply(state, std::move(*open));
}

Effects handle(AppState& state, action::ClearHistory&&) {
    state.history.clear();
    Effects effects;
    effects.push_back(effect::RewriteHistory{});
    return effects;
}

}  // namespace tavelin::app::reducer
