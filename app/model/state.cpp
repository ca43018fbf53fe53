/*
 * Works out which collection, folder, credentials and variables apply to a tab, and makes small
 * edits to the shared application state. The lookups rest on two helpers that search the
 * collections by root or by containment: a tab with a file is resolved through that file, one
 * without through the current collection. The edits set the status line, refresh cached request
 * files and keep the links from tabs to blocks in files up to date. Pointers handed out borrow
 * from the state's own tabs and collections.
 */
#include "app/model/state.hpp"

#include <algorithm>
#include <system_error>

#include <fmt/format.h>

#include "core/env/environments.hpp"

namespace tavelin::app {

namespace {

// One body serves the const and the mutable overload: Collections is deduced with its constness,
// and the returned pointer follows it. The result is null when no root matches.
template <class Collections>
auto* by_root(Collections& collections, const std::filesystem::path& root) {
    const auto it = std::ranges::find_if(
        collections, [&](const AppCollection& c) { return files::same_path(c.root, root); });
    return it == collections.end() ? nullptr : &*it;
}

// The first match in list order wins, so if one root lies inside another, the collection listed
// earlier is returned.
template <class Collections>
auto* containing(Collections& collections, const std::filesystem::path& path) {
    const auto it = std::ranges::find_if(
        collections, [&](const AppCollection& c) { return files::lies_in(path, c.root); });
    return it == collections.end() ? nullptr : &*it;
}

}  // namespace

const Tab* AppState::find_tab(TabId id) const {
    const auto it = std::ranges::find(tabs, id, &Tab::id);
    return it == tabs.end() ? nullptr : &*it;
}

Tab* AppState::find_tab(TabId id) {
    const auto it = std::ranges::find(tabs, id, &Tab::id);
    return it == tabs.end() ? nullptr : &*it;
}

const AppCollection* AppState::collection_by_root(const std::filesystem::path& root) const {
    return by_root(collections, root);
}
AppCollection* AppState::collection_by_root(const std::filesystem::path& root) {
    return by_root(collections, root);
}
const AppCollection* AppState::collection_containing(const std::filesystem::path& path) const {
    return containing(collections, path);
}
AppCollection* AppState::collection_containing(const std::filesystem::path& path) {
    return containing(collections, path);
}

// Tries the collection holding the active tab's file, then the active collection, then the first
// one. Each miss falls through to the next step, so the result is null only when there are no
// collections.
const AppCollection* AppState::current_collection() const {
    if (active_tab) {
        if (const Tab* active = find_tab(*active_tab); active != nullptr && active->origin) {
            if (const AppCollection* c = collection_containing(active->origin->file)) return c;
        }
    }
    if (active_collection) {
        if (const AppCollection* c = collection_by_root(*active_collection)) return c;
    }
    return collections.empty() ? nullptr : &collections.front();
}

// For a tab with a file, the collection the file lies in, never the current one:
// a file outside every collection takes nothing from an unrelated collection.
const AppCollection* AppState::tab_collection(const Tab& tab) const {
    return tab.origin ? collection_containing(tab.origin->file) : current_collection();
}

// A file outside every collection gives no folder, which in turn leaves tab_inherited_auth with
// nothing to inherit. A tab without a file uses the current collection's root.
std::optional<std::filesystem::path> AppState::tab_folder(const Tab& tab) const {
    if (tab.origin) {
        if (collection_containing(tab.origin->file) == nullptr) return std::nullopt;
        return files::parent(tab.origin->file);
    }
    const AppCollection* current = current_collection();
    if (current == nullptr) return std::nullopt;
    return current->root;
}

// Unlike tab_folder, this takes the file's parent even outside every collection. The later
// fallbacks are the current collection's root, then the surroundings' directory, then an empty
// path.
std::filesystem::path AppState::tab_base_dir(const Tab& tab) const {
    if (tab.origin) {
        if (auto parent = files::parent(tab.origin->file)) return std::move(*parent);
    }
    if (const AppCollection* current = current_collection()) return current->root;
    return surroundings ? surroundings->current_dir() : std::filesystem::path{};
}

// tab_folder and tab_collection choose the collection by the same rule, so the folder is looked up
// in the collection it came from.
std::optional<folder::InheritedAuth> AppState::tab_inherited_auth(const Tab& tab) const {
    const std::optional<std::filesystem::path> folder = tab_folder(tab);
    if (!folder) return std::nullopt;
    const AppCollection* collection = tab_collection(tab);
    if (collection == nullptr) return std::nullopt;
    return collection->inherited_auth(*folder);
}

std::shared_ptr<template_::DynamicSource> AppState::dynamic_source() const {
    return surroundings ? surroundings->dynamic() : nullptr;
}

// File variables come from the parsed file held by the collections; if it is not found there, the
// list stays empty and the context is still built.
template_::VarContext AppState::template_context(const Tab& tab) const {
    std::vector<httpfile::NameValue> file_variables;
    if (tab.origin) {
        if (const httpfile::HttpFile* file = AppCollection::file(collections, tab.origin->file)) {
            file_variables = file->variables();
        }
    }
    if (const AppCollection* collection = tab_collection(tab)) {
        // The view borrows the text of selected_env; with no environment selected it stays empty.
        std::optional<std::string_view> selected;
        if (collection->selected_env) selected = *collection->selected_env;
        return collection->environments.context(selected, file_variables, dynamic_source());
    }
    // Without a collection, an empty set of environments still builds a context, so file variables
    // and the dynamic source are passed on all the same.
    return env::Environments{}.context(std::nullopt, file_variables, dynamic_source());
}

bool AppState::any_tab_dirty() const {
    return std::ranges::any_of(tabs, &Tab::is_dirty);
}

// Text and flag change together, so a notice that follows an error does not stay marked as one.
void AppState::set_info(std::string text) {
    status = std::move(text);
    status_is_error = false;
}

void AppState::set_error(std::string text) {
    status = std::move(text);
    status_is_error = true;
}

// Parses the text and replaces any earlier entry under this path. A path outside every collection
// has no cache to go to and is dropped.
void AppState::cache_file_text(const std::filesystem::path& path, std::string text) {
    AppCollection* collection = collection_containing(path);
    if (collection == nullptr) return;
    collection->files.insert_or_assign(path, httpfile::HttpFile::from_text(std::move(text)));
}

// Cuts tabs loose from a file: all of its tabs when no index is given, otherwise only those at
// that index. The index is compared before the reset, which destroys it.
void AppState::orphan_file_tabs(const std::filesystem::path& path, std::optional<std::uint64_t> index) {
    for (Tab& t : tabs) {
        if (!t.origin || !files::same_path(t.origin->file, path)) continue;
        if (index && t.origin->index != *index) continue;
        t.origin.reset();
        t.orphaned = true;
    }
}

// Keeps tabs on their blocks when blocks are added or removed before them. With from 2 and delta
// 1, tabs at 2 and 3 move to 3 and 4, while a tab at 1 stays.
void AppState::shift_tab_indices(const std::filesystem::path& path, std::uint64_t from, std::int64_t delta) {
    for (Tab& t : tabs) {
        if (!t.origin || !files::same_path(t.origin->file, path) || t.origin->index < from) continue;
        std::uint64_t& index = t.origin->index;
        if (delta >= 0) {
            index += static_cast<std::uint64_t>(delta);
        } else {
            // -(delta + 1) + 1 avoids negating the most negative value.
            const std::uint64_t down = static_cast<std::uint64_t>(-(delta + 1)) + 1;
            // The index is unsigned, so it stops at 0 instead of wrapping: 1 moved down by 3 gives
            // 0.
            index = index > down ? index - down : 0;
        }
    }
}

// Returns the base itself if it is free, else the first free numbered form: with "New" and "New 2"
// taken, the result is "New 3". The search ends because the blocks hold a finite number of labels.
std::string unique_label(std::span<const httpfile::Block> blocks, std::string_view base) {
    const auto taken = [&](std::string_view label) {
        return std::ranges::any_of(blocks, [&](const httpfile::Block& block) {
            if (!block.request) return false;
            const httpfile::Request& r = *block.request;
            // A name hides the title, so the title of a named request does not count as taken.
            const std::optional<std::string>& own = r.name ? r.name : r.title;
            return own && *own == label;
        });
    };
    if (!taken(base)) return std::string(base);
    for (std::uint64_t n = 2;; ++n) {
        std::string candidate = fmt::format("{} {}", base, n);
        if (!taken(candidate)) return candidate;
    }
}

}  // namespace tavelin::app
