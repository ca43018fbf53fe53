#pragma once

// States with open collections for the menu bar, the environment picker, the tab bar and the URL
// bar: named fixtures and the pieces they are made of.

#include <filesystem>
#include <string_view>
#include <utility>
#include <vector>

#include "app/model/state.hpp"

namespace tavelin::test_ui {

struct CollectionSpec {
    std::filesystem::path root;
    std::string_view name;
    // (path, text) of each request file.
    std::vector<std::pair<std::filesystem::path, std::string_view>> files;
    std::string_view public_env = {};  // JSON of the environments files; empty: none
    std::string_view private_env = {};
};
// A loaded collection: its tree, parsed files and environments.
app::AppCollection make_collection(const CollectionSpec& spec);

// One collection "api" with environments dev and prod (and a private file), "dev" selected,
// and two tabs of its files: the first clean, the second (active) a POST with unsaved edits
// whose send is in flight.
app::AppState collection_two_tabs();
// Two collections "api" and "shop", the first current; no tab.
app::AppState two_collections();
// Two tabs, recent collections, the settings window open: what the File menu shows.
app::AppState file_menu_state();

}  // namespace tavelin::test_ui
