/*
 * These helpers build collections, folder settings, requests and tabs in memory from short
 * literals, without reading any files. The tab builder goes through Tab::new_ like the tests
 * themselves, so its tabs start with the saved state equal to the current one.
 */
#pragma once

// Small builders for the model's tests: collections and tabs as plain values.

#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/model/app_collection.hpp"
#include "app/model/tab.hpp"
#include "core/folder/settings.hpp"
#include "core/httpfile/model.hpp"

namespace tavelin::app::test {

inline std::filesystem::path p(std::string_view text) {
    return std::filesystem::path(std::string(text));
}

// The root is set before the tree because the folder node copies it; both must name the same path.
// The files map stays empty, and a test that needs cached files adds them itself.
inline AppCollection collection(std::string_view root, std::string name = "orders") {
    AppCollection c;
    c.root = p(root);
    c.tree.node = collection::TreeNode::Folder{std::move(name), c.root, {}};
    return c;
}

inline folder::FolderSettings header_settings(std::string_view name, std::string_view value) {
    return folder::FolderSettings{folder::folder_auth_mode::Header{folder::AuthHeader::new_(name, value)},
                                  {}};
}

inline folder::FolderSettings none_settings() {
    return folder::FolderSettings{folder::folder_auth_mode::None{}, {}};
}

inline folder::FolderSettings inherit_settings() {
    return folder::FolderSettings{folder::folder_auth_mode::Inherit{}, {}};
}

// Leaving out name or title gives nullopt, while passing "" gives a value that is present but
// empty. The title tests depend on that difference.
inline httpfile::Request request(std::string url, std::optional<std::string> name = std::nullopt,
                                 std::optional<std::string> title = std::nullopt) {
    httpfile::Request r;
    r.url = std::move(url);
    r.name = std::move(name);
    r.title = std::move(title);
    return r;
}

inline Tab tab_of(TabId id, std::optional<std::pair<std::string_view, std::uint64_t>> origin = std::nullopt,
                  httpfile::Request req = request("https://example.test/")) {
    std::optional<TabOrigin> o;
    // The origin carries no label, so only path and index identify the request.
    if (origin) o = TabOrigin{p(origin->first), origin->second, std::nullopt};
    return Tab::new_(id, std::move(req), std::move(o), "");
}

}  // namespace tavelin::app::test
