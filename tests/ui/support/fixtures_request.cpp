/*
 * Builds request editor states from request text. Most fixtures pass the text through the reducer
 * into a new untitled tab and then pick the section to show. The inherited auth fixture instead
 * sets up a collection with folder settings and opens a tab that belongs to one of its files. Both
 * routes end by applying UrlFocused, so the URL field no longer waits for the keyboard.
 */
#include "tests/ui/support/fixtures_request.hpp"

#include <fmt/format.h>

#include "tests/ui/support/fixtures.hpp"

namespace tavelin::test_ui {

// The tab must exist before its text and section can be set, because both actions address it by
// id.
app::AppState request_tab(std::string_view source, app::RequestTab section) {
    app::AppState state = empty_state();
    dispatch(state, app::action::NewTab{});
    const app::TabId id = *state.active_tab;
    dispatch(state, app::action::SourceEdited{id, std::string(source)});
    dispatch(state, app::action::SetRequestTab{id, section});
    // The URL field has taken the focus a new tab asks for, as after its first frame.
    dispatch(state, app::action::UrlFocused{});
    return state;
}

// The files are added to the map of parsed files only; the tree's root folder stays without
// children. Each file gets the same single GET request.
app::AppCollection api_collection(
    std::vector<std::filesystem::path> files,
    std::vector<std::pair<std::filesystem::path, folder::FolderAuthMode>> folders) {
    collection::Collection scan;
    scan.root = api_root;
    scan.tree.node = collection::TreeNode::Folder{"api", scan.root, {}};
    for (const std::filesystem::path& file : files) {
        scan.files.emplace(file, httpfile::HttpFile::from_text("GET https://api.example.com/\n"));
    }
    // The vector was taken by value, so its auth modes can be moved out.
    for (auto& [dir, auth] : folders) scan.folders.emplace(dir, folder::FolderSettings{std::move(auth), {}});
    return app::AppCollection::from_scan(std::move(scan));
}

// `source` must hold at least one request, since request 0 is dereferenced. The tab's text comes
// from `source`, not from the collection's copy of `file`.
void open_auth_tab(app::AppState& state, std::optional<std::filesystem::path> file, std::string_view source) {
    const httpfile::HttpFile parsed = httpfile::HttpFile::from_text(std::string(source));
    std::optional<app::TabOrigin> origin;
    if (file) origin = app::TabOrigin{*file, 0, std::nullopt};
    const app::TabId id = state.open_tab(*parsed.request(0), std::move(origin), std::string(source));
    dispatch(state, app::action::SetRequestTab{id, app::RequestTab::Auth});
    dispatch(state, app::action::UrlFocused{});
}

// The header is set on the collection's root, the file lies one folder below it, and the request
// has no Authorization of its own, so the Auth section has something to inherit.
app::AppState auth_inherit_fixture() {
    app::AppState state = empty_state();
    state.collections.push_back(api_collection(
        {api_root / "users" / "list.http"}, {{api_root, folder::folder_auth_mode::Header{folder::AuthHeader{
                                                            "Authorization", "Bearer {{token}}"}}}}));
    open_auth_tab(state, api_root / "users" / "list.http", "GET https://api.example.com/users\n");
    return state;
}

app::AppState body_json_fixture() {
    return request_tab(
        "POST https://api.example.com/users\n"
        "Content-Type: application/json\n"
        "\n"
        "{\n"
        "  \"id\": \"{{$uuid}}\",\n"
        "  \"name\": \"Ada\",\n"
        "  \"age\": 36,\n"
        "  \"admin\": true\n"
        "}\n",
        app::RequestTab::Body);
}

app::AppState auth_basic_fixture() {
    return request_tab("GET https://api.example.com/me\nAuthorization: Basic {{user}} {{password}}\n",
                       app::RequestTab::Auth);
}

// The delimiter lines must repeat the boundary named in the header, with two dashes in front and
// two more after the last one. The photo part refers to a file by relative path instead of holding
// its bytes.
app::AppState body_multipart_fixture() {
    app::AppState state = request_tab(
        "POST https://api.example.com/upload\n"
        "Content-Type: multipart/form-data; boundary=WebAppBoundary\n"
        "\n"
        "--WebAppBoundary\n"
        "Content-Disposition: form-data; name=\"title\"\n"
        "\n"
        "{{title}}\n"
        "--WebAppBoundary\n"
        "Content-Disposition: form-data; name=\"photo\"; filename=\"cat.png\"\n"
        "Content-Type: image/png\n"
        "\n"
        "< ./cat.png\n"
        "--WebAppBoundary--\n",
        app::RequestTab::Body);
    return state;
}

app::AppState params_many_fixture() {
    std::string url = "https://api.example.com/search?";
    // Doubled braces are fmt's escape for one brace, so four give the two that a variable needs: i
    // = 1 appends "&key1={{value1}}".
    for (int i = 0; i < 200; ++i) url += fmt::format("{}key{}={{{{value{}}}}}", i == 0 ? "" : "&", i, i);
    return request_tab(fmt::format("GET {}\n", url), app::RequestTab::Params);
}

app::AppState headers_many_fixture() {
    std::string source = "GET https://api.example.com/\n";
    for (int i = 0; i < 200; ++i) {
        // Every tenth line starts with "# ", beginning with X-Header-9, which makes 20 of the 200.
        source += fmt::format("{}X-Header-{}: {{{{value{}}}}}\n", i % 10 == 9 ? "# " : "", i, i);
    }
    return request_tab(source, app::RequestTab::Headers);
}

}  // namespace tavelin::test_ui
