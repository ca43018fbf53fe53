#pragma once

// A collection: a folder the user opens, with every request file below it. The
// scan reads it in one pass into the tree the side panel shows, every request
// file parsed, and the folder settings found on the way. Paths are kept as the
// system gave them (bytes); names are turned into text only for display and for
// sorting. `scan` reads the file system and keeps no state; any thread.

#include <expected>
#include <filesystem>
#include <map>
#include <string>
#include <system_error>
#include <variant>
#include <vector>

#include "core/files/read_file.hpp"
#include "core/folder/settings.hpp"
#include "core/httpfile/model.hpp"

namespace tavelin::collection {

struct TreeNode {
    struct Folder {
        std::string name;  // display name
        std::filesystem::path path;
        std::vector<TreeNode> children;  // sub-folders first, then request files, each group sorted by name
        friend bool operator==(const Folder&, const Folder&) = default;
    };
    struct File {
        std::string name;  // display name, extension included
        std::filesystem::path path;
        friend bool operator==(const File&, const File&) = default;
    };

    std::variant<Folder, File> node;

    const std::string& name() const;
    const std::filesystem::path& path() const;

    friend bool operator==(const TreeNode&, const TreeNode&) = default;
};

// Why a scan failed; every kind names the folder or file concerned first.
namespace scan_error {
// "{path}: {the system's description}": a folder could not be listed.
struct Io {
    std::filesystem::path path;
    std::error_code code;
    friend bool operator==(const Io&, const Io&) = default;
};
// "{path}: {the system's description}", or "{path}: not valid UTF-8": a request
// file could not be read.
struct Read {
    std::filesystem::path path;
    files::ReadError source;
    friend bool operator==(const Read&, const Read&) = default;
};
}  // namespace scan_error

struct ScanError {
    std::variant<scan_error::Io, scan_error::Read> kind;

    // The folder or file concerned.
    const std::filesystem::path& path() const noexcept;
    std::string message() const;

    friend bool operator==(const ScanError&, const ScanError&) = default;
};

struct Collection {
    std::filesystem::path root;  // exactly as passed to `scan`
    TreeNode tree;               // always a Folder, named after the root
    // Keyed by folder path joined with the file name; paths order component by component.
    std::map<std::filesystem::path, httpfile::HttpFile> files;
    // Every visited folder whose settings file was read and parsed, request files
    // below it or not.
    std::map<std::filesystem::path, folder::FolderSettings> folders;
    // One message per visited folder whose settings file is there but unusable, in
    // the order the folders were visited. Such a folder has no entry in `folders`.
    std::vector<std::string> folder_errors;

    // Fails as a whole when a visited folder cannot be listed or a request file that
    // is a regular file cannot be read as UTF-8. Folders whose names begin with ".",
    // "node_modules" and "target" are not entered; links to folders are not followed,
    // and entries that are neither regular files nor links to them are skipped.
    static std::expected<Collection, ScanError> scan(const std::filesystem::path& root);

    // The extension (after the last "." of the last name, when that "." does not
    // begin the name) is exactly "http" or "rest".
    static bool is_request_file(const std::filesystem::path& path);

    // The last name as text (invalid sequences replaced by U+FFFD); the whole path
    // as text when it ends in no name (the root "/", a path ending in "..").
    static std::string display_name(const std::filesystem::path& path);

    friend bool operator==(const Collection&, const Collection&) = default;
};

}  // namespace tavelin::collection
