/*
 * Builds states with open collections from request texts and environment JSON held in memory. A
 * spec becomes a scan, the scan becomes an application collection, and the environments are filled
 * in afterwards. The fixtures put collections straight into the state and choose the current one
 * before they open requests through the reducer. Paths serve as keys and labels here; this code
 * opens none of them.
 */
#include "tests/ui/support/fixtures_menus.hpp"

#include "app/model/action.hpp"
#include "core/env/environments.hpp"
#include "core/httpfile/model.hpp"
#include "tests/ui/support/fixtures.hpp"

namespace tavelin::test_ui {

namespace {

// Empty text stands for an absent file. JSON that does not parse gives the same empty result, so a
// typo in a fixture shows up as missing environments.
env::EnvFile env_file(std::string_view json, const std::filesystem::path& path) {
    if (json.empty()) return {};
    auto parsed = env::EnvFile::parse(json, path);
    return parsed ? std::move(*parsed) : env::EnvFile{};
}

constexpr std::string_view api_public = R"({
  "$shared": {"version": "v1"},
  "dev": {"host": "http://127.0.0.1:8080"},
  "prod": {"host": "https://api.example.com"}
})";

// Of the named environments only dev is in both files: staging is private only and prod public
// only.
constexpr std::string_view api_private = R"({
  "$shared": {"token": "shared-secret"},
  "dev": {"password": "hunter2", "roles": ["admin"]},
  "staging": {"password": "s3"}
})";

// Requests are opened by position, so index 1 is the POST; reordering the blocks changes what
// collection_two_tabs() shows.
constexpr std::string_view users_http = R"(### List users
GET {{host}}/users

### Create user
POST {{host}}/users
Content-Type: application/json

{"name": "Ada"}
)";

constexpr std::string_view orders_http = R"(# @name orders
GET {{host}}/orders?limit=10
)";

}  // namespace

// Every file becomes a direct child of the root, in the order given, however deep its path is. The
// tree shows the bare file name, while the parsed files are keyed by the full path.
app::AppCollection make_collection(const CollectionSpec& spec) {
    collection::Collection scan;
    scan.root = spec.root;
    collection::TreeNode::Folder root{std::string(spec.name), spec.root, {}};
    for (const auto& [path, text] : spec.files) {
        root.children.push_back(
            collection::TreeNode{collection::TreeNode::File{path.filename().string(), path}});
        scan.files.emplace(path, httpfile::HttpFile::from_text(std::string(text)));
    }
    scan.tree.node = std::move(root);
    app::AppCollection collection = app::AppCollection::from_scan(std::move(scan));
    collection.environments.public_ = env_file(spec.public_env, spec.root / "http-client.env.json");
    collection.environments.private_ = env_file(spec.private_env, spec.root / "http-client.private.env.json");
    return collection;
}

app::AppState collection_two_tabs() {
    app::AppState state = empty_state();
    const std::filesystem::path root = "/home/user/api";
    state.collections.push_back(
        make_collection({root,
                         "api",
                         {{root / "orders.http", orders_http}, {root / "users.http", users_http}},
                         api_public,
                         api_private}));
    state.collections.front().selected_env = "dev";
    state.active_collection = root;
    dispatch(state, app::action::OpenRequest{root / "orders.http", 0});
    dispatch(state, app::action::OpenRequest{root / "users.http", 1});
    const app::TabId active = *state.active_tab;
    // The file's POST has a Content-Type header and this list has Accept, so the tab differs from
    // its file before the send starts.
    dispatch(state,
             app::action::HeadersEdited{active, {httpfile::Header::new_("Accept", "application/json")}});
    start_send(state, active);
    dispatch(state, app::action::UrlFocused{});
    return state;
}

// The second collection has an environment but no request files.
app::AppState two_collections() {
    app::AppState state = empty_state();
    state.collections.push_back(make_collection(
        {"/home/user/api", "api", {{"/home/user/api/users.http", users_http}}, api_public, api_private}));
    state.collections.push_back(make_collection({"/home/user/shop", "shop", {}, R"({"live": {}})", {}}));
    state.active_collection = "/home/user/api";
    return state;
}

app::AppState file_menu_state() {
    app::AppState state = with_tabs(2);
    state.settings.recent_collections = {"/home/user/api", "/home/user/shop"};
    state.windows.settings = true;
    return state;
}

}  // namespace tavelin::test_ui
