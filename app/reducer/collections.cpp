/*
 * Opens, closes, activates and rescans collections by changing the state and returning the disk
 * work as effects. Opening records the folder in the settings and asks for a scan, while the
 * collection itself is added when the scan result comes back as another action. Closing undoes
 * this in one pass: the collection, its watch, its settings entry, its cookie jar, an editor open
 * on it and its tabs. Actions that name a root which is not open change nothing, apart from
 * opening.
 */
#include "app/reducer/collections.hpp"

#include <algorithm>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "core/files/path_compare.hpp"

namespace tavelin::app::reducer {

Effects handle(AppState&, action::PickCollection&&) {
    Effects effects;
    effects.push_back(effect::ChooseCollectionFolder{});
    return effects;
}

Effects handle(AppState& state, action::OpenCollection&& action) {
    std::filesystem::path& path = action.path;
    if (state.collection_by_root(path) != nullptr) {
        state.active_collection = std::move(path);
        return {};
    }
    // Checked in both directions: with /work/api open, both /work and /work/api/v2 are refused.
    // This keeps a file from belonging to two open collections.
    const auto overlapping = std::ranges::find_if(state.collections, [&](const AppCollection& c) {
        return files::lies_in(path, c.root) || files::lies_in(c.root, path);
    });
    if (overlapping != state.collections.end()) {
        state.set_error(fmt::format("{} overlaps the open collection {}; close that one first", path.string(),
                                    overlapping->root.string()));
        return {};
    }
    Settings& settings = state.settings;
    settings.remember_recent(path);
    // The folder may already be listed though its collection is not open, as when its scan has not
    // arrived, so it is added only once.
    if (std::ranges::none_of(settings.open_collections,
                             [&](const std::filesystem::path& p) { return files::same_path(p, path); })) {
        settings.open_collections.push_back(path);
    }
    Effects effects;
    effects.push_back(effect::SaveSettings{settings});
    // Moves `path` away, so it has to come after the other uses of it.
    effects.push_back(effect::LoadCollection{std::move(path)});
    return effects;
}

Effects handle(AppState& state, action::CloseCollection&& action) {
    const std::filesystem::path& root = action.root;
    const auto it = std::ranges::find_if(
        state.collections, [&](const AppCollection& c) { return files::same_path(c.root, root); });
    if (it == state.collections.end()) return {};
    state.collections.erase(it);

    Effects effects;
    effects.push_back(effect::UnwatchCollection{root});
    std::erase_if(state.settings.open_collections,
                  [&](const std::filesystem::path& p) { return files::same_path(p, root); });
    effects.push_back(effect::SaveSettings{state.settings});
    state.cookie_jars.erase(JarKey{root});
    if (state.env_editor && files::same_path(state.env_editor->root, root)) state.env_editor.reset();
    if (state.active_collection && files::same_path(*state.active_collection, root)) {
        state.active_collection.reset();
        // Falls back to the first collection still open; with none left, no collection is active.
        if (!state.collections.empty()) state.active_collection = state.collections.front().root;
    }

    // Every tab's fate is decided before any closes; closing moves the active tab as usual.
    std::vector<TabId> clean;
    for (Tab& tab : state.tabs) {
        if (!tab.origin || !files::lies_in(tab.origin->file, root)) continue;
        if (tab.is_dirty()) {
            // Unsaved edits outlive the collection: the tab stays open but no longer points at a
            // file.
            tab.origin.reset();
            tab.orphaned = true;
        } else {
            clean.push_back(tab.id);
        }
    }
    for (const TabId id : clean) state.close_tab(id);
    return effects;
}

Effects handle(AppState& state, action::SetActiveCollection&& action) {
    if (state.collection_by_root(action.root) != nullptr) state.active_collection = std::move(action.root);
    return {};
}

Effects handle(AppState& state, action::Rescan&& action) {
    if (state.collection_by_root(action.root) == nullptr) return {};
    Effects effects;
    effects.push_back(effect::LoadCollection{std::move(action.root)});
    return effects;
}

}  // namespace tavelin::app::reducer
