#include "core/collection/collection.hpp"

#include <algorithm>
#include <iterator>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <unicode/locid.h>
#include <unicode/unistr.h>

#include "core/files/read_file.hpp"
#include "core/text/utf8.hpp"

namespace tavelin::collection {
namespace {

namespace fs = std::filesystem;

struct Entry {
    fs::path path;
    std::string name;  // the raw file name
    std::string key;   // the name as text, fully lower-cased
    fs::file_type type = fs::file_type::unknown;
};

// Full Unicode lower-casing without regard to the user's locale, so that the
// order is the same on every machine.
std::string sort_key(const std::string& name) {
    std::string key;
    icu::UnicodeString::fromUTF8(text::to_utf8_lossy(name)).toLower(icu::Locale::getRoot()).toUTF8String(key);
    return key;
}

bool skipped_folder(const std::string& name) {
    return name.starts_with('.') || name == "node_modules" || name == "target";
}

class Walker {
  public:
    explicit Walker(Collection& out) : out_(out) {}

    // The folder's node, or nothing when no request file lies anywhere below it.
    std::expected<std::optional<TreeNode>, ScanError> walk(const fs::path& dir) {
        if (auto settings = folder::FolderSettings::load(dir); !settings) {
            out_.folder_errors.push_back(folder::message(settings.error()));
        } else if (*settings) {
            out_.folders.insert_or_assign(dir, std::move(**settings));
        }

        auto entries = list(dir);
        if (!entries) return std::unexpected(std::move(entries.error()));

        std::vector<TreeNode> folders;
        std::vector<TreeNode> files;
        for (Entry& entry : *entries) {
            if (entry.type == fs::file_type::directory) {
                if (skipped_folder(entry.name)) continue;
                auto node = walk(entry.path);
                if (!node) return std::unexpected(std::move(node.error()));
                if (*node) folders.push_back(std::move(**node));
                continue;
            }
            if (!Collection::is_request_file(entry.path)) continue;
            auto text = files::read_text_file(entry.path);
            if (!text) {
                if (skipped_file(text.error())) continue;
                if (text.error().kind == files::ReadFailure::NotUtf8) {
                    return std::unexpected(scan_error::NotUtf8{std::move(entry.path)});
                }
                return std::unexpected(scan_error::Io{std::move(entry.path), text.error().code});
            }
            files.push_back(TreeNode{TreeNode::File{text::to_utf8_lossy(entry.name), entry.path}});
            out_.files.insert_or_assign(std::move(entry.path),
                                        httpfile::HttpFile::from_text(std::move(*text)));
        }

        if (folders.empty() && files.empty()) return std::nullopt;
        std::move(files.begin(), files.end(), std::back_inserter(folders));
        return TreeNode{TreeNode::Folder{Collection::display_name(dir), dir, std::move(folders)}};
    }

  private:
    // The folder's entries in display order: by lower-cased name, and names equal
    // after that by their bytes, so that the order never depends on the order in
    // which the file system lists them.
    static std::expected<std::vector<Entry>, ScanError> list(const fs::path& dir) {
        std::vector<Entry> entries;
        std::error_code ec;
        // A listing that breaks off half-way fails like one that cannot start: a
        // tree with entries silently missing would look complete.
        for (auto it = fs::directory_iterator(dir, ec); !ec && it != fs::directory_iterator();
             it.increment(ec)) {
            std::error_code type_ec;
            const fs::file_status status = it->symlink_status(type_ec);
            if (type_ec) continue;  // an entry the system cannot describe
            std::string name = it->path().filename().native();
            std::string key = sort_key(name);
            entries.push_back(Entry{it->path(), std::move(name), std::move(key), status.type()});
        }
        if (ec) return std::unexpected(scan_error::Io{dir, ec});
        std::ranges::sort(entries, [](const Entry& a, const Entry& b) {
            if (a.key != b.key) return a.key < b.key;
            return a.name < b.name;
        });
        return entries;
    }

    // Only regular files, reached directly or through links, are request files. A
    // FIFO or device would hang the scan or fill memory; a link that leads nowhere
    // (or in a circle), or to a folder, and an entry gone since the listing, hold
    // no request either.
    static bool skipped_file(const files::ReadError& error) {
        switch (error.kind) {
            case files::ReadFailure::Missing:
            case files::ReadFailure::DanglingLink:
            case files::ReadFailure::Folder:
            case files::ReadFailure::NotRegularFile:
                return true;
            case files::ReadFailure::Unreadable:
                return error.code == std::errc::too_many_symbolic_link_levels;
            case files::ReadFailure::NotUtf8:
            case files::ReadFailure::TooLarge:
                return false;
        }
        return false;
    }

    Collection& out_;
};

}  // namespace

std::expected<Collection, ScanError> Collection::scan(const fs::path& root) {
    Collection collection;
    collection.root = root;
    auto tree = Walker(collection).walk(root);
    if (!tree) return std::unexpected(std::move(tree.error()));
    if (*tree) {
        collection.tree = std::move(**tree);
    } else {
        collection.tree = TreeNode{TreeNode::Folder{display_name(root), root, {}}};
    }
    return collection;
}

}  // namespace tavelin::collection
