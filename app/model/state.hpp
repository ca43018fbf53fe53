#pragma once

// The whole state of the windowed program, and the lookups that the reducer and
// the drawing code share. Only the reducer changes it, on the UI thread, one action
// at a time; drawing reads it. Nothing here does input or output or fails: a lookup
// that finds nothing gives none, and an operation naming something that no longer
// exists does nothing.

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "app/model/app_collection.hpp"
#include "app/model/dialog.hpp"
#include "app/model/history_entry.hpp"
#include "app/model/settings.hpp"
#include "app/model/surroundings.hpp"
#include "app/model/tab.hpp"
#include "app/model/tool_windows.hpp"
#include "core/cookies/jar.hpp"
#include "core/files/path_compare.hpp"
#include "core/folder/auth.hpp"
#include "core/httpfile/model.hpp"
#include "core/template/context.hpp"

namespace tavelin::app {

// None (outside every collection) first, then roots by component.
struct JarKeyLess {
    bool operator()(const JarKey& a, const JarKey& b) const noexcept {
        if (!a || !b) return !a && b;
        return files::PathLess{}(*a, *b);
    }
};
using CookieJars = std::map<JarKey, cookies::CookieJar, JarKeyLess>;

struct AppState {
    std::optional<TabId> active_tab;
    std::vector<Tab> tabs;                   // in tab-bar order
    std::vector<AppCollection> collections;  // in the order they were first loaded
    Settings settings;
    std::vector<HistoryEntry> history;
    // The collection last made active; a fallback of current_collection().
    std::optional<std::filesystem::path> active_collection;
    std::optional<std::string> status;
    bool status_is_error = false;  // written together with status
    std::optional<QuickOpen> quick_open;
    std::optional<EnvEditor> env_editor;
    std::optional<Dialog> dialog;
    CookieJars cookie_jars;         // one per collection, made on first use
    std::uint64_t next_tab_id = 0;  // the last TabId handed out
    Windows windows;
    bool focus_url = false;       // the URL field takes the focus on the next frame
    bool quit_confirmed = false;  // the next window close is not intercepted
    // Clocks, current folder and dynamic variables; tests put fixed ones here.
    std::shared_ptr<Surroundings> surroundings = system_surroundings();

    const Tab* find_tab(TabId id) const;
    Tab* find_tab(TabId id);

    // The first open collection whose root is the path.
    const AppCollection* collection_by_root(const std::filesystem::path& root) const;
    AppCollection* collection_by_root(const std::filesystem::path& root);
    // The first open collection in whose root the path lies.
    const AppCollection* collection_containing(const std::filesystem::path& path) const;
    AppCollection* collection_containing(const std::filesystem::path& path);

    // The active tab's collection, else the active collection, else the first one.
    const AppCollection* current_collection() const;

    // The folder whose settings apply to the tab: its file's folder when the file
    // lies in an open collection (none otherwise); the current collection's root
    // for a tab without file.
    std::optional<std::filesystem::path> tab_folder(const Tab& tab) const;
    // Where the tab's relative file paths are taken from: its file's folder, else the
    // current collection's root, else the working folder, else the empty path.
    std::filesystem::path tab_base_dir(const Tab& tab) const;
    std::optional<folder::InheritedAuth> tab_inherited_auth(const Tab& tab) const;
    // The tab's collection's environments (empty ones without a collection) and
    // its file's variables.
    template_::VarContext template_context(const Tab& tab) const;
    // The surroundings' source of dynamic variables (null: the operating system's).
    std::shared_ptr<template_::DynamicSource> dynamic_source() const;

    bool any_tab_dirty() const;

    void set_info(std::string text);
    void set_error(std::string text);

    // The file's entry in the first collection it lies in becomes the parsed text;
    // nothing is stored when it lies in none.
    void cache_file_text(const std::filesystem::path& path, std::string text);
    // The tabs of that file (of that one request, when given) lose their origin and
    // become orphaned; their request, source and unsaved state are kept.
    void orphan_file_tabs(const std::filesystem::path& path, std::optional<std::uint64_t> index);
    // Tabs of that file whose index is at least `from` move by `delta`, not below 0.
    void shift_tab_indices(const std::filesystem::path& path, std::uint64_t from, std::int64_t delta);

    // A new tab at the end, made active. An empty source of a request with a URL becomes
    // the request written out.
    TabId open_tab(httpfile::Request request, std::optional<TabOrigin> origin, std::string source);
    // Focuses the tab that shows that request, else opens it from the cached file; does
    // nothing when the file is not cached or has no such request.
    void open_request(const std::filesystem::path& file, std::uint64_t index);
    // Removes the tab and cancels its send; the active tab moves to its neighbour.
    void close_tab(TabId id);
    // Brings a tab back in step with the cached parse of `path`: its request is found again
    // by its origin's label and index and becomes both the edited and the saved copy. A
    // request that cannot be found only orphans the tab, keeping everything it shows.
    void reload_tab_from_file(TabId id, const std::filesystem::path& path);

    // Field edits of one tab. Each re-derives the params and brings the source back in
    // step; a tab that is gone takes nothing.
    void set_request_title(TabId id, std::string_view title);
    void set_request_method(TabId id, httpfile::Method method);
    void replace_request(TabId id, httpfile::Request request);
    void set_request_url(TabId id, std::string url);
    void set_request_headers(TabId id, std::vector<httpfile::Header> headers);
    void set_request_body(TabId id, httpfile::Body body);
    void set_request_auth(TabId id, const folder::RequestAuth& auth);
    void set_no_redirect(TabId id, bool no_redirect);
    void set_body_file(TabId id, std::string path, bool substitute);

    friend bool operator==(const AppState&, const AppState&) = default;

  private:
    const AppCollection* tab_collection(const Tab& tab) const;
};

// A request label (name, else title) that no request of the blocks has yet: `base`,
// else "{base} 2", "{base} 3", ...
std::string unique_label(std::span<const httpfile::Block> blocks, std::string_view base);

}  // namespace tavelin::app
