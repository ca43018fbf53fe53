/*
 * Builds an open collection's record from a scan and answers path lookups on it. A scan enters
 * through from_scan or replace_scan, which re-key its file and folder maps to component order;
 * file, folder_auth and inherited_auth then search those maps, so a lookup after a reload sees the
 * new scan.
 */
#include "app/model/app_collection.hpp"

#include <fmt/format.h>

namespace tavelin::app {

namespace {

// The scan's maps are ordered by std::filesystem::path; ours by component.
template <class Map, class Source>
Map reorder(Source&& source) {
    Map out;
    // Map keys are const, so the path is copied while the value is moved out of the source. Should
    // two keys be equal under the new order, the later one's value wins.
    for (auto& [path, value] : source) out.insert_or_assign(path, std::move(value));
    return out;
}

}  // namespace

AppCollection AppCollection::from_scan(collection::Collection scan) {
    AppCollection out;
    out.root = std::move(scan.root);
    // replace_scan does not read the scan's root, so having moved it out above does no harm.
    out.replace_scan(std::move(scan));
    return out;
}

void AppCollection::replace_scan(collection::Collection scan) {
    tree = std::move(scan.tree);
    files = reorder<FileMap>(std::move(scan.files));
    folders = reorder<FolderMap>(std::move(scan.folders));
    folder_errors = std::move(scan.folder_errors);
}

const httpfile::HttpFile* AppCollection::file(std::span<const AppCollection> collections,
                                              const std::filesystem::path& path) {
    for (const AppCollection& collection : collections) {
        if (!files::lies_in(path, collection.root)) continue;
        const auto it = collection.files.find(path);
        return it == collection.files.end() ? nullptr : &it->second;
    }
    return nullptr;
}

folder::FolderAuthMode AppCollection::folder_auth(const std::filesystem::path& dir) const {
    const auto it = folders.find(dir);
    if (it == folders.end()) return folder::folder_auth_mode::Inherit{};
    return it->second.auth;
}

std::optional<folder::InheritedAuth> AppCollection::inherited_auth(const std::filesystem::path& dir) const {
    std::optional<std::filesystem::path> p = dir;
    // With dir root/a/b, where b says Inherit and a gives a header, b is passed over and the
    // result is a with its header. None ends the walk too, but names its folder, unlike finding
    // nothing.
    while (p && files::lies_in(*p, root)) {
        if (const auto it = folders.find(*p); it != folders.end()) {
            const folder::FolderAuthMode& mode = it->second.auth;
            if (std::holds_alternative<folder::folder_auth_mode::None>(mode)) {
                return folder::InheritedAuth{*p, std::nullopt};
            }
            if (const auto* header = std::get_if<folder::folder_auth_mode::Header>(&mode)) {
                return folder::InheritedAuth{*p, header->header};
            }
        }
        p = files::parent(*p);
    }
    return std::nullopt;
}

std::string AppCollection::folder_label(const std::filesystem::path& dir) const {
    if (files::same_path(dir, root)) return fmt::format("the collection \u201c{}\u201d", name());
    const std::optional<std::filesystem::path> inside = files::relative(dir, root);
    return fmt::format("the folder {}", (inside ? *inside : dir).string());
}

}  // namespace tavelin::app
