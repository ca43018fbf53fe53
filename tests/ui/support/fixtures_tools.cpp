/*
 * Builds in-memory application states for the tool windows, each starting from empty_state() and
 * switching on just the window or panel it is for. States that need a collection get it from
 * collection_of, which parses request texts and builds the matching tree without reading any file,
 * so the /home/user paths need not exist. The states are returned by value and share nothing, so a
 * caller can go on changing its own. Where a window finds its data by collection root, the same
 * path literal has to be repeated in each place.
 */
#include "tests/ui/support/fixtures_tools.hpp"

#include <fmt/format.h>

#include "core/json/json.hpp"
#include "tests/ui/support/fixtures.hpp"

namespace tavelin::test_ui {

namespace {

env::EnvVar var(std::string name, std::string value) {
    return env::EnvVar{std::move(name), std::move(value), std::nullopt};
}

// The parse result is dereferenced unchecked, so `json` must be valid JSON. The value keeps its
// JSON type: json_var("port", "8080") holds a number, while var("port", "8080") would hold a
// string.
env::EnvVar json_var(std::string name, const char* json) {
    return env::EnvVar::from_json(std::move(name), *json::parse(json));
}

}  // namespace

// Each file goes in twice under the same full path: parsed in `files`, and as a leaf of the tree.
// The two must agree, because the leaf carries only a label and the path. An empty `files` gives a
// root folder without children.
app::AppCollection collection_of(const std::filesystem::path& root, std::string name,
                                 const std::vector<std::pair<std::string, std::string>>& files) {
    app::AppCollection collection;
    collection.root = root;
    collection::TreeNode::Folder folder{std::move(name), root, {}};
    for (const auto& [relative, text] : files) {
        const std::filesystem::path path = root / relative;
        collection.files.emplace(path, httpfile::HttpFile::from_text(text));
        // The tree stays flat: "orders/list.http" becomes a leaf labelled "list.http" directly
        // under the root folder, with no "orders" folder between, and only its path keeps the
        // directory.
        folder.children.push_back(
            collection::TreeNode{collection::TreeNode::File{path.filename().string(), path}});
    }
    collection.tree = collection::TreeNode{std::move(folder)};
    return collection;
}

app::AppState quick_open_state() {
    app::AppState state = empty_state();
    state.collections.push_back(collection_of(
        "/home/user/api", "api",
        {{"users.http",
          "# @name Get users\nGET {{base}}/users\n\n###\n# @name Create user\nPOST {{base}}/users\n"},
         {"orders/list.http", "### List orders\nGET {{base}}/orders\n\n###\nDELETE {{base}}/orders/1\n"}}));
    // Must equal the root given to collection_of above, since the active collection is named by
    // its path.
    state.active_collection = "/home/user/api";
    state.quick_open = app::QuickOpen{};
    return state;
}

// Numbers the requests through all files, so "Request number 57" and "req57" occur once whatever
// file they land in. A count of 0 gives a collection without files.
app::AppState quick_open_many(std::size_t count, std::string query) {
    app::AppState state = empty_state();
    std::vector<std::pair<std::string, std::string>> files;
    // Rounds up, so that 40 files are enough for any count: 1000 requests give 25 per file, and
    // 100 give (100 + 39) / 40 = 3 per file, which fills 33 files and puts the last request in a
    // 34th.
    const std::size_t per_file = (count + 39) / 40;
    for (std::size_t f = 0, made = 0; made < count; ++f) {
        std::string text;
        for (std::size_t r = 0; r < per_file && made < count; ++r, ++made) {
            // fmt halves doubled braces, so the four around "base" come out as the placeholder
            // {{base}}.
            text += fmt::format("### Request number {}\n# @name req{}\nGET {{{{base}}}}/area{}/items/{}\n\n",
                                made, made, f, r);
        }
        files.emplace_back(fmt::format("area{}/requests{}.http", f, f), std::move(text));
    }
    state.collections.push_back(collection_of("/home/user/big", "big", files));
    state.quick_open = app::QuickOpen{std::move(query), 0};
    return state;
}

app::AppState env_editor_state() {
    app::AppState state = empty_state();
    state.collections.push_back(collection_of("/home/user/api", "api", {}));
    app::EnvEditor editor;
    editor.root = "/home/user/api";
    editor.envs.public_.envs.push_back(
        env::Environment{"dev",
                         {var("base", "http://localhost:8080"), json_var("port", "8080"),
                          json_var("limits", R"({"max":5})")}});
    editor.envs.public_.envs.push_back(env::Environment{"prod", {var("base", "https://api.example.com")}});
    // "dev" exists in both the public and the private set, so the selected environment has
    // variables from each; "prod" is public only.
    editor.envs.private_.envs.push_back(env::Environment{"dev", {var("token", "s3cr3t")}});
    editor.selected = "dev";
    state.env_editor = std::move(editor);
    return state;
}

app::AppState settings_state(app::Theme theme) {
    app::AppState state = empty_state();
    state.settings.theme = theme;
    // One path is both recent and open, the other only recent, so the two lists can be told apart.
    state.settings.recent_collections = {"/home/user/api", "/home/user/old"};
    state.settings.open_collections = {"/home/user/api"};
    state.windows.settings = true;
    return state;
}

app::AppState history_state() {
    app::AppState state = empty_state();
    // Fills what the entries have in common (duration and request text) and takes the rest as
    // arguments. A request that got no response has no status and an error text instead.
    const auto entry = [](std::uint64_t at, std::string method, std::string url,
                          std::optional<std::uint16_t> status, std::optional<std::string> error,
                          std::optional<std::string> env) {
        app::HistoryEntry e;
        e.at = at;
        e.method = std::move(method);
        e.url = std::move(url);
        e.status = status;
        e.duration_ms = 120;
        e.env = std::move(env);
        e.http = "GET http://localhost/\n";
        e.error = std::move(error);
        return e;
    };
    // Times rise by 60 seconds per entry. The statuses cover success, redirect, client error, no
    // response and server error, and the last URL is 102 characters long.
    state.history = {
        entry(1'700'000'000, "GET", "http://localhost:8080/users", 200, std::nullopt, "dev"),
        entry(1'700'000'060, "POST", "http://localhost:8080/users", 302, std::nullopt, std::nullopt),
        entry(1'700'000'120, "DELETE", "http://localhost:8080/users/1", 404, std::nullopt, "dev"),
        entry(1'700'000'180, "GET", "http://unreachable.invalid/", std::nullopt, "Could not resolve host",
              std::nullopt),
        entry(1'700'000'240, "PATCH", "http://localhost:8080/" + std::string(80, 'x'), 503, std::nullopt,
              std::nullopt),
    };
    state.windows.history = true;
    return state;
}

app::AppState cookies_state() {
    app::AppState state = empty_state();
    state.collections.push_back(collection_of("/home/user/api", "api", {}));
    state.active_collection = "/home/user/api";
    const auto cookie = [](std::string name, std::string value, std::string domain, std::string path) {
        cookies::Cookie c;
        c.name = std::move(name);
        c.value = std::move(value);
        c.domain = std::move(domain);
        c.path = std::move(path);
        return c;
    };
    // The jar is keyed by the same path as the active collection. The long value has 41 characters
    // but 44 bytes in UTF-8, as each é takes two, so shortening by bytes and by characters give
    // different results.
    state.cookie_jars.emplace(
        app::JarKey{std::filesystem::path("/home/user/api")},
        cookies::CookieJar(
            {cookie("session", "abc123", "localhost", "/"), cookie("pref", "dark", "localhost", "/app"),
             cookie("long", std::string(38, 'v') + "\u00e9\u00e9\u00e9", "example.com", "/")}));
    state.windows.cookies = true;
    return state;
}

app::AppState about_state() {
    app::AppState state = empty_state();
    state.windows.about = true;
    return state;
}

}  // namespace tavelin::test_ui
