#pragma once

// States with open collections for the sidebar's and the dialogs' tests, the screenshots and
// the frame benchmark. Collections are built from plain lists (no disk) and loaded through the
// reducer, so that the state is what a scan of such a folder would give.

#include <cstddef>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "app/model/state.hpp"
#include "core/collection/collection.hpp"
#include "core/folder/settings.hpp"

namespace tavelin::test_ui {

struct TreeSpec {
    std::filesystem::path root;
    // Request files: path relative to the root ("sub/a.http") and text.
    std::vector<std::pair<std::string, std::string>> files;
    // Folders (relative, "" for the root) and the auth their settings set.
    std::vector<std::pair<std::string, folder::FolderAuthMode>> folders;
    // Folders with no file in them: their rows exist all the same.
    std::vector<std::string> empty_folders;
};

// The scan of such a folder: the tree with sub-folders first, then files, each by name.
collection::Collection scanned(const TreeSpec& spec);
// Loads it into the state through the reducer.
void load_collection(app::AppState& state, const TreeSpec& spec);
// Opens request `index` of `file` in a tab through the reducer, which makes it active, and lets the
// URL field take the focus that opening asks for.
void open_request(app::AppState& state, const std::filesystem::path& file, std::uint64_t index);

// "GET https://api.example.com/{name}" blocks named by the given names.
std::string requests_text(const std::vector<std::pair<std::string, std::string>>& method_and_name);

// The named fixtures of this area.
app::AppState sidebar_empty_recent();
app::AppState sidebar_tree();
app::AppState sidebar_two_collections();
// A .gitignore warning, an environments error and a folder settings error; a second, empty collection.
app::AppState sidebar_warnings();
// 2,000 requests in 200 files of 20 folders, every row open.
app::AppState sidebar_large();
app::AppState dialog_folder_auth();
app::AppState dialog_consolidate();

}  // namespace tavelin::test_ui
