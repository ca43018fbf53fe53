/*
 * Brings the state in line with a file that changed on disk. The path is matched to an open
 * collection, then handled as folder settings, environments or a request file, in that order;
 * other paths are ignored. Settings are parsed here, environments are asked for again through an
 * effect, and request files update the cache and the tabs that show them. A tab with unsaved edits
 * leads to a conflict dialog, which the ResolveConflict handler answers.
 */
#include "app/reducer/disk_changes.hpp"

#include <utility>
#include <vector>

#include "core/collection/collection.hpp"
#include "core/env/file_names.hpp"
#include "core/files/path_compare.hpp"
#include "core/folder/settings.hpp"

namespace tavelin::app::action {

namespace {

void folder_settings_changed(AppCollection& collection, const std::filesystem::path& dir,
                             const std::filesystem::path& path, const std::optional<std::string>& text) {
    // The list is rebuilt only by the next scan; until then it tells of this file alone.
    collection.folder_errors.clear();
    // With the settings file gone, the folder has no settings of its own any more.
    if (!text) {
        collection.folders.erase(dir);
        return;
    }
    std::expected<folder::FolderSettings, folder::FolderError> parsed =
        folder::FolderSettings::parse(*text, path);
    if (!parsed) {
        // The last good settings stay in force: a half-typed file must not change what
        // the requests below it send.
        collection.folder_errors.push_back(parsed.error().message());
        return;
    }
    collection.folders.insert_or_assign(dir, std::move(*parsed));
}

bool is_environments_file(const std::filesystem::path& path) {
    const std::filesystem::path name = path.filename();
    return name.native() == env::public_file_name || name.native() == env::private_file_name;
}

void request_file_changed(AppState& state, AppCollection& collection, const std::filesystem::path& path,
                          std::optional<std::string> text, reducer::Effects& effects) {
    const auto cached = collection.files.find(path);
    if (!text) {
        // A file that was not in the cache has nothing to remove, which also covers a delete the
        // application has already applied to its cache.
        if (cached == collection.files.end()) return;
        collection.files.erase(cached);
        // No index is given, so this concerns the tabs of the whole file, not of one request.
        state.orphan_file_tabs(path, std::nullopt);
        effects.push_back(effect::LoadCollection{collection.root});
        return;
    }
    // Our own writes are cached before they reach the disk, so their echo ends here.
    if (cached != collection.files.end() && cached->second.text == *text) return;
    // Decided before cache_file_text changes the map that `cached` points into.
    const bool is_new = cached == collection.files.end();
    const std::filesystem::path root = collection.root;
    state.cache_file_text(path, std::move(*text));
    // A changed text needs only the cache, but a new file also has to appear in the collection's
    // tree, which a scan rebuilds.
    if (is_new) effects.push_back(effect::LoadCollection{root});

    // Ids are gathered first and looked up again one by one, so no reference into the tab list is
    // held across a reload.
    std::vector<TabId> shown;
    for (const Tab& tab : state.tabs) {
        if (tab.origin && files::same_path(tab.origin->file, path)) shown.push_back(tab.id);
    }
    for (const TabId id : shown) {
        const Tab* tab = state.find_tab(id);
        if (tab == nullptr) continue;
        if (tab->is_dirty()) {
            state.dialog = dialog::Conflict{id, path};
        } else {
            state.reload_tab_from_file(id, path);
        }
    }
}

}  // namespace

void file_changed_on_disk(AppState& state, const std::filesystem::path& path, std::optional<std::string> text,
                          reducer::Effects& effects) {
    AppCollection* collection = state.collection_containing(path);
    if (collection == nullptr) return;
    // Comes first and returns, so a settings file is not also tried as another kind.
    if (const std::optional<std::filesystem::path> dir = folder::settings_dir_of(path)) {
        folder_settings_changed(*collection, *dir, path, text);
        return;
    }
    if (is_environments_file(path)) {
        // Only the root's environments files belong to the collection.
        const std::optional<std::filesystem::path> parent = files::parent(path);
        if (parent && files::same_path(*parent, collection->root)) {
            effects.push_back(effect::LoadEnvironments{collection->root});
        }
        return;
    }
    if (collection::Collection::is_request_file(path)) {
        request_file_changed(state, *collection, path, std::move(text), effects);
    }
}

}  // namespace tavelin::app::action

namespace tavelin::app::reducer {

Effects handle(AppState& state, action::FileChangedOnDisk&& action) {
    Effects effects;
    action::file_changed_on_disk(state, action.path, std::move(action.text), effects);
    return effects;
}

Effects handle(AppState& state, action::ResolveConflict&& action) {
    state.dialog.reset();
    // Keeping the user's version needs no more than closing the dialog; the tab and its edits stay
    // as they are.
    if (action.keep_mine) return {};
    const Tab* tab = state.find_tab(action.tab);
    if (tab == nullptr || !tab->origin) return {};
    // A copy, because the reload works on the very tab that owns this path.
    const std::filesystem::path file = tab->origin->file;
    state.reload_tab_from_file(action.tab, file);
    return {};
}

}  // namespace tavelin::app::reducer
