#pragma once

// One open collection: the parts of its last scan, its environments with the
// selected one, and the .gitignore offer. Identified by its root, which never
// changes; a reload replaces only the scan's parts. Paths compare component by
// component (core/files/path_compare.hpp), and the file and folder maps are
// ordered that way.

#include <filesystem>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/collection/collection.hpp"
#include "core/env/environments.hpp"
#include "core/files/path_compare.hpp"
#include "core/folder/auth.hpp"
#include "core/folder/settings.hpp"
#include "core/httpfile/model.hpp"

namespace tavelin::app {

using FileMap = std::map<std::filesystem::path, httpfile::HttpFile, files::PathLess>;
using FolderMap = std::map<std::filesystem::path, folder::FolderSettings, files::PathLess>;

struct AppCollection {
    std::filesystem::path root;
    collection::TreeNode tree;  // its root node's name is the collection's name
    FileMap files;              // every request file of the last scan, parsed
    FolderMap folders;          // folders whose settings file could be read; edited in place too
    std::vector<std::string> folder_errors;
    env::Environments environments;  // empty until the first load finishes
    std::optional<std::string> selected_env;
    std::optional<std::string> env_error;  // the last failed environments load
    bool gitignore_offer = false;          // the private file exists and no .gitignore covers it
    bool gitignore_dismissed = false;      // once set, stays set for the record's life

    // A new record from a scan: the scan's five parts, nothing else yet.
    static AppCollection from_scan(collection::Collection scan);
    // A reload: the scan's parts replaced, everything else kept.
    void replace_scan(collection::Collection scan);

    // The name of the tree's root node.
    const std::string& name() const { return tree.name(); }

    // The cached file of `path` in the first collection in whose root it lies; none
    // when that collection has no such file (later collections are not asked).
    static const httpfile::HttpFile* file(std::span<const AppCollection> collections,
                                          const std::filesystem::path& path);

    // The mode set in exactly that folder's settings; Inherit when it has none.
    folder::FolderAuthMode folder_auth(const std::filesystem::path& dir) const;

    // From `dir` up to the root, the first folder whose settings say None or give a
    // header; none when the walk leaves the root (folders above it are never asked).
    std::optional<folder::InheritedAuth> inherited_auth(const std::filesystem::path& dir) const;

    // "the collection “{name}”" for the root; "the folder {dir relative to the root}"
    // otherwise (dir as given when it lies outside).
    std::string folder_label(const std::filesystem::path& dir) const;

    friend bool operator==(const AppCollection&, const AppCollection&) = default;
};

}  // namespace tavelin::app
