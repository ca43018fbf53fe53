/*
 * Turns the outcome of a collection scan into state changes and effects. A failed scan only sets
 * an error, a scan whose root is already open replaces that collection's content in place, and a
 * scan of a new root becomes the active collection. The collection enters the state before its
 * environments are asked for, because the handler of their result looks it up by root.
 */
#include "app/reducer/collection_loaded.hpp"

#include <utility>

#include <fmt/format.h>

#include "core/files/path_compare.hpp"

namespace tavelin::app::action {

reducer::Effects collection_loaded(AppState& state,
                                   std::expected<collection::Collection, std::string> result) {
    if (!result) {
        state.set_error(fmt::format("Could not open the collection: {}", result.error()));
        return {};
    }
    reducer::Effects effects;
    if (AppCollection* open = state.collection_by_root(result->root)) {
        open->replace_scan(std::move(*result));
        // Only flagged, never cleared here: the tab keeps its file and content, and a
        // later save or reload decides what becomes of it.
        for (Tab& tab : state.tabs) {
            // Tabs without a file and tabs of other collections are left alone.
            if (!tab.origin || !files::lies_in(tab.origin->file, open->root)) continue;
            // Looks in the files just replaced, so this must follow replace_scan.
            if (AppCollection::file(state.collections, tab.origin->file) == nullptr) tab.orphaned = true;
        }
        effects.push_back(effect::LoadEnvironments{open->root});
        return effects;
    }
    AppCollection& added = state.collections.emplace_back(AppCollection::from_scan(std::move(*result)));
    state.active_collection = added.root;
    effects.push_back(effect::WatchCollection{added.root});
    effects.push_back(effect::LoadEnvironments{added.root});
    return effects;
}

}  // namespace tavelin::app::action

namespace tavelin::app::reducer {

Effects handle(AppState& state, action::CollectionLoaded&& action) {
    return action::collection_loaded(state, std::move(action.result));
}

}  // namespace tavelin::app::reducer
