/*
 * Turns plain lists of files, folders and auth settings into collection scans, and builds the
 * sidebar and dialog states from them. A scan is assembled as a tree of folders plus maps keyed by
 * full path, sorted, and then loaded through the reducer. Requests are opened only after the load,
 * by file path and position in the file. The dialog fixtures start from the state of the small
 * tree fixture, so the paths they name must match it.
 */
#include "tests/ui/support/fixtures_sidebar.hpp"

#include <algorithm>
#include <map>

#include <fmt/format.h>

#include "app/model/action.hpp"
#include "core/httpfile/model.hpp"
#include "tests/ui/support/fixtures.hpp"

namespace tavelin::test_ui {

namespace {

namespace fs = std::filesystem;
using collection::TreeNode;

// Finds or adds the sub-folder `name` of `folder`.
TreeNode::Folder& sub_folder(TreeNode::Folder& folder, const std::string& name) {
    // Only folder nodes can match; a file of the same name is passed over.
    for (TreeNode& child : folder.children) {
        if (auto* sub = std::get_if<TreeNode::Folder>(&child.node); sub != nullptr && sub->name == name)
            return *sub;
    }
    folder.children.push_back(TreeNode{TreeNode::Folder{name, folder.path / name, {}}});
    // The reference points into `children`, so adding another child to the same folder can
    // invalidate it. Callers use it before they add more.
    return std::get<TreeNode::Folder>(folder.children.back().node);
}

// Walks the path one component at a time and creates the folders that are missing. An empty path
// has no components and gives the root itself, which is what the parent of "users.http" comes to.
TreeNode::Folder& folder_at(TreeNode::Folder& root, const fs::path& relative) {
    TreeNode::Folder* at = &root;
    for (const fs::path& part : relative) at = &sub_folder(*at, part.string());
    return *at;
}

// Sorts one level and then goes down into its folders. The tree in sidebar_tree() comes out as
// admin, health.http, users.http.
void sort_tree(TreeNode::Folder& folder) {
    std::ranges::stable_sort(folder.children, [](const TreeNode& a, const TreeNode& b) {
        const bool a_folder = std::holds_alternative<TreeNode::Folder>(a.node);
        const bool b_folder = std::holds_alternative<TreeNode::Folder>(b.node);
        // When just one of the two is a folder, it goes first; names decide only between nodes of
        // the same kind.
        if (a_folder != b_folder) return a_folder;
        return a.name() < b.name();
    });
    for (TreeNode& child : folder.children) {
        if (auto* sub = std::get_if<TreeNode::Folder>(&child.node)) sort_tree(*sub);
    }
}

}  // namespace

// The root's label is the last part of its path, "api" for /home/user/api. Folder settings do not
// create tree rows: a folder named only in `folders` has its auth recorded but no node.
collection::Collection scanned(const TreeSpec& spec) {
    collection::Collection out;
    out.root = spec.root;
    TreeNode::Folder root{spec.root.filename().string(), spec.root, {}};
    for (const std::string& dir : spec.empty_folders) folder_at(root, dir);
    for (const auto& [relative, text] : spec.files) {
        const fs::path path(relative);
        TreeNode::Folder& parent = folder_at(root, path.parent_path());
        parent.children.push_back(TreeNode{TreeNode::File{path.filename().string(), spec.root / path}});
        out.files.emplace(spec.root / path, httpfile::HttpFile::from_text(text));
    }
    sort_tree(root);
    out.tree = TreeNode{std::move(root)};
    for (const auto& [relative, auth] : spec.folders) {
        // Appending an empty path would add a trailing separator and so give a key different from
        // the root's, which is why "" is handled apart.
        const fs::path dir = relative.empty() ? spec.root : spec.root / relative;
        out.folders.emplace(dir, folder::FolderSettings{auth, {}});
    }
    return out;
}

void load_collection(app::AppState& state, const TreeSpec& spec) {
    dispatch(state, app::action::CollectionLoaded{scanned(spec)});
}

void open_request(app::AppState& state, const std::filesystem::path& file, std::uint64_t index) {
    dispatch(state, app::action::OpenRequest{file, index});
    // As after the next frame: the URL field took the focus it was asked to take.
    dispatch(state, app::action::UrlFocused{});
}

std::string requests_text(const std::vector<std::pair<std::string, std::string>>& method_and_name) {
    std::string text;
    for (const auto& [method, name] : method_and_name) {
        std::string slug = name;
        std::ranges::replace(slug, ' ', '-');
        text += fmt::format("### {}\n{} https://api.example.com/{}\n\n", name, method, slug);
    }
    return text;
}

app::AppState sidebar_empty_recent() {
    app::AppState state = empty_state();
    state.settings.recent_collections = {"/home/user/api", "/home/user/shop", "/srv/billing"};
    return state;
}

// Index 1 of users.http is "Create user", so the open tab shows a POST. Only the admin folder sets
// auth.
app::AppState sidebar_tree() {
    app::AppState state = empty_state();
    const auto bearer =
        folder::folder_auth_mode::Header{folder::AuthHeader::authorization("Bearer {{token}}")};
    load_collection(
        state,
        {
            "/home/user/api",
            {
                {"users.http",
                 requests_text({{"GET", "List users"}, {"POST", "Create user"}, {"DELETE", "Remove user"}})},
                {"admin/audit.http", requests_text({{"GET", "Audit log"}, {"PATCH", "Rotate"}})},
                {"health.http", "GET https://api.example.com/health\n"},
            },
            {{"admin", bearer}},
            {},
        });
    open_request(state, "/home/user/api/users.http", 1);
    return state;
}

// The request is opened after both loads, so the active tab belongs to api although shop was
// loaded last.
app::AppState sidebar_two_collections() {
    app::AppState state = empty_state();
    load_collection(state,
                    {"/home/user/api", {{"users.http", requests_text({{"GET", "List users"}})}}, {}, {}});
    load_collection(state,
                    {"/home/user/shop", {{"cart.http", requests_text({{"POST", "Add item"}})}}, {}, {}});
    open_request(state, "/home/user/api/users.http", 0);
    return state;
}

app::AppState sidebar_warnings() {
    app::AppState state = empty_state();
    collection::Collection scan =
        scanned({"/home/user/api", {{"users.http", requests_text({{"GET", "List users"}})}}, {}, {}});
    // The folder error is part of the scan and must be set before loading. The environments error
    // and the .gitignore offer below belong to the loaded collection, so they can be set only
    // afterwards.
    scan.folder_errors = {"/home/user/api/admin/.tavelin/folder.json: expected an object at line 1 column 1"};
    dispatch(state, app::action::CollectionLoaded{scan});
    load_collection(state, {"/home/user/empty", {}, {}, {}});
    state.collections[0].env_error = "http-client.env.json: unexpected end of input at line 3 column 1";
    state.collections[0].gitignore_offer = true;
    return state;
}

// Ten files share a folder: file 0 is area-00/file-000.http and file 199 is area-19/file-199.http.
// Zero padding makes the order by name match the order by number. The ten requests of a file run
// through the five methods twice, so index 3, opened at the end, is a PATCH.
app::AppState sidebar_large() {
    app::AppState state = empty_state();
    TreeSpec spec{"/home/user/large", {}, {}, {}};
    static constexpr std::array<std::string_view, 5> methods{"GET", "POST", "PUT", "PATCH", "DELETE"};
    for (int f = 0; f < 200; ++f) {
        std::vector<std::pair<std::string, std::string>> requests;
        for (int r = 0; r < 10; ++r) {
            requests.emplace_back(std::string(methods[static_cast<std::size_t>(r) % methods.size()]),
                                  fmt::format("item-{}-{}", f, r));
        }
        spec.files.emplace_back(fmt::format("area-{:02}/file-{:03}.http", f / 10, f),
                                requests_text(requests));
    }
    load_collection(state, spec);
    open_request(state, "/home/user/large/area-00/file-000.http", 3);
    return state;
}

// The edit carries the same header that sidebar_tree() sets on admin, so the dialog opens on the
// folder's present value.
app::AppState dialog_folder_auth() {
    app::AppState state = sidebar_tree();
    const app::FolderAuthEdit edit{
        "/home/user/api/admin",
        folder::folder_auth_mode::Header{folder::AuthHeader::authorization("Bearer {{token}}")}};
    dispatch(state, app::action::ShowDialog{app::Dialog{app::dialog::FolderAuth{edit}}});
    return state;
}

// The plan is written out by hand, not computed from the tree, so its parts must be kept in step.
// The choice counts, 2 and 1, match the three rows in `own`: two with the shared header and one
// with the other. File paths, indexes and names follow the requests in sidebar_tree().
app::AppState dialog_consolidate() {
    app::AppState state = sidebar_tree();
    const folder::AuthHeader shared = folder::AuthHeader::authorization("Bearer {{token}}");
    const folder::AuthHeader other = folder::AuthHeader::authorization("Bearer old-token");
    app::ConsolidateAuth plan;
    plan.dir = "/home/user/api";
    plan.target = shared;
    plan.set_folder = true;
    plan.choices = {{shared, 2}, {other, 1}};
    plan.own = {
        {{"/home/user/api/users.http", 0, "List users"}, shared, shared, true},
        {{"/home/user/api/users.http", 1, "Create user"}, shared, shared, true},
        {{"/home/user/api/users.http", 2, "Remove user"}, other, shared, false},
    };
    plan.affected = {{{"/home/user/api/health.http", 0, "health"}, std::nullopt}};
    dispatch(state, app::action::ShowDialog{app::Dialog{app::dialog::ConsolidateAuth{plan}}});
    return state;
}

}  // namespace tavelin::test_ui
