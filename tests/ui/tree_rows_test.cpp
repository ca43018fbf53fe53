// The rows of a collection's tree: folders and files in their stored order with their hovers and
// menus, request rows with their method column, label, highlight and menus, and "Move to".

#include <gtest/gtest.h>
#include <imgui.h>

#include <string>
#include <vector>

#include "app/ui/sidebar/row_text.hpp"
#include "tests/ui/support/fixtures.hpp"
#include "tests/ui/support/fixtures_sidebar.hpp"
#include "tests/ui/ui_test.hpp"

namespace tavelin::test_ui {
namespace {

using app::Action;
namespace action = app::action;
namespace sidebar = app::ui::sidebar;
using collection::TreeNode;

TEST(TreeRows, MethodColumn) {
    struct Case {
        std::string method;
        std::string label;
        std::string column;
    };
    // Labels are cut to six characters, except that DELETE and OPTIONS have the short forms DEL
    // and OPT. The column pads the label to seven, so even a full label such as "CONNEC" is
    // followed by a space and the text after it lines up in a monospace font.
    const std::vector<Case> cases{
        {"GET", "GET", "GET    "},     {"POST", "POST", "POST   "},       {"PUT", "PUT", "PUT    "},
        {"PATCH", "PATCH", "PATCH  "}, {"DELETE", "DEL", "DEL    "},      {"HEAD", "HEAD", "HEAD   "},
        {"OPTIONS", "OPT", "OPT    "}, {"TRACE", "TRACE", "TRACE  "},     {"CONNECT", "CONNEC", "CONNEC "},
        {"PURGE", "PURGE", "PURGE  "}, {"PROPFIND", "PROPFI", "PROPFI "}, {"LINK-IT", "LINK-I", "LINK-I "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.method);
        EXPECT_EQ(sidebar::method_label(c.method), c.label);
        EXPECT_EQ(sidebar::method_column(c.method), c.column);
    }
}

TEST(TreeRows, ShortUrl) {
    const std::string sixty(60, 'x');
    struct Case {
        std::string name;
        std::string url;
        std::string label;
    };
    const std::vector<Case> cases{
        {"scheme and host", "https://api.example.com/users", "api.example.com/users"},
        {"placeholder host after the scheme", "https://{{host}}/users", "{{host}}/users"},
        {"placeholder without scheme", "{{base}}/users?x=1", "{{base}}/users?x=1"},
        {"ends right after the scheme", "https://", "(no URL)"},
        {"empty", "", "(no URL)"},
        {"a second scheme cuts", "https://proxy/http://target/x", "proxy/http"},
        {"sixty characters keep forty", "https://" + sixty, std::string(40, 'x')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(sidebar::short_url(c.url), c.label);
    }
    std::string accents;
    // Each of the 45 characters takes two bytes in UTF-8. The forty that are kept make 80 bytes; a
    // limit counted in bytes would keep only twenty of them.
    for (int i = 0; i < 45; ++i) accents += "\u00E9";
    EXPECT_EQ(sidebar::short_url("https://" + accents).size(), 80u) << "forty characters, not forty bytes";
}

TEST(TreeRows, RowLabelAndRenameValuePreferTheName) {
    struct Case {
        std::string name;
        std::string text;
        std::string label;
        std::string rename;
    };
    // Both functions prefer the "@name" line to the "###" title. They differ when neither exists:
    // the row falls back to the short URL, while the rename field starts empty, because a label
    // derived from the URL is not a name that the file contains.
    const std::vector<Case> cases{
        {"name over title", "### Title\n# @name named\nGET https://x/a\n", "named", "named"},
        {"title", "### Title\nGET https://x/a\n", "Title", "Title"},
        {"neither", "GET https://x/a\n", "x/a", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const httpfile::HttpFile file = httpfile::HttpFile::from_text(c.text);
        // request returns a pointer, so it is checked before the lines below dereference it.
        ASSERT_NE(file.request(0), nullptr);
        EXPECT_EQ(sidebar::row_label(*file.request(0)), c.label);
        EXPECT_EQ(sidebar::rename_value(*file.request(0)), c.rename);
    }
}

TEST(TreeRows, RowsKeepTheStoredOrderAndLeaveOutFilesWithoutAParse) {
    // Stored deliberately out of name order: the tree draws what the scan stored, never sorting.
    app::AppState state = empty_state();
    collection::Collection scan = scanned({"/c",
                                           {{"a.http", requests_text({{"GET", "A"}})},
                                            {"c.http", requests_text({{"GET", "C"}})},
                                            {"gone.http", requests_text({{"GET", "G"}})}},
                                           {},
                                           {"b"}});
    // A reference into the scan, so that the swap below changes the scan itself. std::get throws
    // if the root is not a folder.
    auto& root = std::get<TreeNode::Folder>(scan.tree.node);
    // The swap below indexes the children, so their number is checked first. The scan puts the
    // folder b before the files a.http, c.http and gone.http.
    ASSERT_EQ(root.children.size(), 4u);
    std::swap(root.children[1], root.children[2]);  // b, c.http, a.http, gone.http
    // Removes only the parsed file and leaves its node in the tree. The tree then names a file for
    // which there is nothing to show, and its row has to be left out.
    scan.files.erase("/c/gone.http");
    // Both changes to the scan have to come before this, since the action is built from the scan
    // as it is now.
    dispatch(state, action::CollectionLoaded{scan});
    Harness harness(state);
    fail_test(harness);
    harness.frames(2);
    // The vertical positions show the order in which the rows were drawn. Sorting by name would
    // put a.http above c.http and fail the second comparison.
    const float b = harness.require("node:/c/b").rect.y;
    const float c = harness.require("node:/c/c.http").rect.y;
    const float a = harness.require("node:/c/a.http").rect.y;
    EXPECT_LT(b, c);
    EXPECT_LT(c, a);
    EXPECT_EQ(harness.require("node:/c/b").text, "\U0001F4C1 b");
    // Neither the file's row nor a request row below it may appear.
    EXPECT_EQ(harness.probe("node:/c/gone.http"), nullptr);
    EXPECT_EQ(harness.probe("request:/c/gone.http#0"), nullptr);
}

TEST(TreeRows, FolderHoverShowsOnlyItsOwnSetting) {
    app::AppState state = empty_state();
    namespace mode = folder::folder_auth_mode;
    // The second list gives four of the folders an auth setting of their own. "plain" and the
    // nested "bearer/in" are left without one, so they can only inherit.
    load_collection(state, {"/c",
                            {{"bearer/in/x.http", requests_text({{"GET", "X"}})},
                             {"token/y.http", requests_text({{"GET", "Y"}})},
                             {"none/z.http", requests_text({{"GET", "Z"}})},
                             {"inherit/w.http", requests_text({{"GET", "W"}})},
                             {"plain/v.http", requests_text({{"GET", "V"}})}},
                            {{"bearer", mode::Header{folder::AuthHeader::authorization("Bearer abc")}},
                             {"token", mode::Header{folder::AuthHeader::new_("X-Token", "k1")}},
                             {"none", mode::None{}},
                             {"inherit", mode::Inherit{}}},
                            {}});
    Harness harness(state);
    fail_test(harness);
    harness.frames(2);
    struct Case {
        std::string probe;
        std::string hover;
    };
    // Only a header setting gives a hover text. An Authorization header shows just its value, any
    // other header shows name and value. Having no auth and inheriting explicitly both show
    // nothing, and neither does a file inside a folder that has a setting.
    const std::vector<Case> cases{
        {"node:/c/bearer", "Auth: Bearer abc"},
        {"node:/c/bearer/in", ""},  // what it inherits is not its own
        {"node:/c/token", "Auth: X-Token: k1"},
        {"node:/c/none", ""},
        {"node:/c/inherit", ""},
        {"node:/c/plain", ""},
        {"node:/c/token/y.http", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.probe);
        EXPECT_EQ(harness.require(c.probe).hover, c.hover);
    }
}

TEST(TreeRows, FolderMenuActsOnThatFolder) {
    app::AppState state = empty_state();
    // The folder lies inside another one, so an action that carried the parent's path or the
    // collection's root would not match.
    load_collection(state, {"/c", {{"a/b/x.http", requests_text({{"GET", "X"}})}}, {}, {}});
    const std::filesystem::path nested = "/c/a/b";
    struct Case {
        std::string probe;
        std::string text;
        Action action;
    };
    // Each entry carries the folder's full path. The prompt for a new file starts with
    // "requests.http" filled in, and the two auth entries are actions of their own without a
    // dialog action around them.
    const std::vector<Case> cases{
        {"folder-menu-new", "New .http file\u2026",
         action::ShowDialog{app::Dialog{app::dialog::Prompt{
             app::Prompt{app::prompt_kind::NewFile{nested}, "New .http file", "requests.http"}}}}},
        {"folder-auth", "Folder auth\u2026", action::EditFolderAuth{nested}},
        {"consolidate-auth", "Consolidate auth\u2026", action::ConsolidateAuth{nested, std::nullopt}},
    };
    Harness harness(state);
    fail_test(harness);
    harness.frames(2);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.probe);
        // The menu is opened anew for each entry, because choosing one closes it. Opening it must
        // not produce an action.
        EXPECT_TRUE(harness.click("node:/c/a/b", MouseButton::Secondary).empty());
        EXPECT_EQ(harness.require(c.probe).text, c.text);
        // The whole list is compared, so an additional action would fail as well.
        EXPECT_EQ(harness.click(c.probe), (std::vector<Action>{c.action}));
    }
}

TEST(TreeRows, RowsStartOpenAndStayClosedAcrossARescan) {
    const app::AppState state = sidebar_tree();
    Harness harness(state);
    fail_test(harness);
    harness.frames(2);
    // For folder and file rows the probe's selected flag tells whether the row is open.
    for (const char* row : {"node:/home/user/api/admin", "node:/home/user/api/admin/audit.http",
                            "node:/home/user/api/users.http"}) {
        EXPECT_TRUE(harness.require(row).selected) << row << " starts open";
    }
    // Opening and closing a row produces no action. That state is kept on the drawing side and is
    // not part of AppState.
    EXPECT_TRUE(harness.click("node:/home/user/api/admin").empty());
    EXPECT_FALSE(harness.require("node:/home/user/api/admin").selected);
    // Rows below a closed folder are not drawn at all, so they have no probe.
    EXPECT_EQ(harness.probe("node:/home/user/api/admin/audit.http"), nullptr);
    EXPECT_TRUE(harness.click("node:/home/user/api/users.http").empty());
    EXPECT_EQ(harness.probe("request:/home/user/api/users.http#0"), nullptr);

    // A rescan with one more file: the paths that stayed keep their state, the new one is open.
    app::AppState rescanned = state;
    // The root path is the same as before, which makes this a rescan of the loaded collection and
    // not a second one.
    load_collection(rescanned, {"/home/user/api",
                                {{"users.http", requests_text({{"GET", "List users"}})},
                                 {"admin/audit.http", requests_text({{"GET", "Audit log"}})},
                                 {"zzz.http", requests_text({{"GET", "New"}})}},
                                {},
                                {}});
    // The harness has to be the same one, since it holds which rows are open. A new harness would
    // start with every row open and the check would mean nothing.
    harness.set_state(rescanned);
    harness.frames(2);
    EXPECT_FALSE(harness.require("node:/home/user/api/admin").selected);
    EXPECT_FALSE(harness.require("node:/home/user/api/users.http").selected);
    EXPECT_TRUE(harness.require("node:/home/user/api/zzz.http").selected);
}

TEST(TreeRows, RequestRowsNumberRequestsOnlyAndShowMethodAndLabel) {
    app::AppState state = empty_state();
    // The middle section of mixed.http has only a comment. The file therefore has three sections
    // but two requests, and the DELETE gets number 1, not 2.
    load_collection(state, {"/c",
                            {{"mixed.http",
                              "GET https://a.example/one\n\n###\n# only a comment\n\n### Second\n"
                              "DELETE https://a.example/two\n"},
                             {"empty.http", "# nothing here\n"},
                             {"custom.http", "PROPFIND https://{{host}}/dav\n"}},
                            {},
                            {}});
    Harness harness(state, {.theme = app::Theme::Dark});
    fail_test(harness);
    harness.frames(2);
    struct Case {
        std::string row;
        std::string text;
        std::string hover;
    };
    // The row's text uses the short method and the label, where a title such as "Second" replaces
    // the URL. The hover gives what the row shortens: the full method and the URL with its scheme.
    // Placeholders are shown as written, without their values.
    const std::vector<Case> cases{
        {"request:/c/mixed.http#0", "GET    a.example/one", "GET https://a.example/one"},
        {"request:/c/mixed.http#1", "DEL    Second", "DELETE https://a.example/two"},
        {"request:/c/custom.http#0", "PROPFI {{host}}/dav", "PROPFIND https://{{host}}/dav"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        EXPECT_EQ(harness.require(c.row).text, c.text);
        EXPECT_EQ(harness.require(c.row).hover, c.hover);
    }
    // Number 2 would exist if the section without a request were counted.
    EXPECT_EQ(harness.probe("request:/c/mixed.http#2"), nullptr);
    // A file that has a parse but no requests keeps its row and gets this line below it, unlike a
    // file without a parse, which is left out altogether.
    const tk::Probe& none = harness.require("no-requests:/c/empty.http");
    EXPECT_EQ(none.text, "(no requests)");
    EXPECT_EQ(none.colour, palette_colour(app::Theme::Dark, &tk::Palette::weak));
    EXPECT_EQ(harness.probe("no-requests:/c/mixed.http"), nullptr);
    // The method column is narrower than the label's font would make it: monospace at 11 points.
    const tk::Probe& method = harness.require("method:/c/mixed.http#0");
    EXPECT_EQ(method.text, "GET    ");
    // "GET    " is seven characters, and in a monospace font each one advances as far as the M.
    // The half pixel allows for rounding.
    EXPECT_NEAR(method.rect.w, 7.0f * harness.toolkit().font(tk::FontRole::Mono11)->GetCharAdvance('M'),
                0.5f);

    // The number in the row's name is the index that the action carries, so numbering rows in any
    // other way would open the wrong request.
    EXPECT_EQ(harness.click("request:/c/mixed.http#1"),
              (std::vector<Action>{action::OpenRequest{"/c/mixed.http", 1}}));
}

TEST(TreeRows, OnlyTheActiveTabsRequestIsHighlighted) {
    app::AppState state = sidebar_tree();
    // Two tabs now come from users.http, the earlier one from request 1 and this one from request
    // 2. A highlight that looked only at the file could not tell them apart.
    open_request(state, "/home/user/api/users.http", 2);  // a second tab of the same file, now active
    const std::vector<std::string> rows{
        "request:/home/user/api/users.http#0", "request:/home/user/api/users.http#1",
        "request:/home/user/api/users.http#2", "request:/home/user/api/health.http#0"};
    struct Case {
        std::string name;
        app::AppState state;
        std::vector<bool> selected;
    };
    app::AppState first_tab = state;
    // Only the active id changes; both tabs stay open. The expected highlight moves from row 2 to
    // row 1, so an open tab that is not active does not mark its request.
    first_tab.active_tab = state.tabs[0].id;
    app::AppState detached = state;
    // The new tab becomes the active one and belongs to no request, so no row may be highlighted
    // although the other two tabs are still there.
    dispatch(detached, action::NewTab{});
    const std::vector<Case> cases{
        {"second tab active", state, {false, false, true, false}},
        {"first tab active", first_tab, {false, true, false, false}},
        {"a tab without origin active", detached, {false, false, false, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a fresh harness, so nothing drawn for the state before can influence it.
        Harness harness(c.state);
        fail_test(harness);
        harness.frames(2);
        for (std::size_t i = 0; i < rows.size(); ++i)
            EXPECT_EQ(harness.require(rows[i]).selected, c.selected[i]) << rows[i];
    }
}

TEST(TreeRows, FileAndRequestMenus) {
    app::AppState state = empty_state();
    load_collection(state,
                    {"/c",
                     {{"users.http", "### Title\n# @name named\nGET https://x/a\n\n###\nGET https://\n"},
                      {"other.http", requests_text({{"GET", "O"}})}},
                     {},
                     {}});
    const std::filesystem::path file = "/c/users.http";
    struct Case {
        std::string row;
        std::string item;
        Action action;
    };
    // The rename prompts start with the value from rename_value: "named" for request 0 and an
    // empty text for request 1. The prompt for a file starts with the file name alone, without its
    // folder. Both deleting entries only ask for a ConfirmDelete dialog, while duplicating acts at
    // once. The dialog for a request carries the row's label, here "(no URL)".
    const std::vector<Case> cases{
        {"node:/c/users.http", "file-menu-new-request", action::NewRequestIn{file}},
        {"node:/c/users.http", "file-menu-rename",
         action::ShowDialog{app::Dialog{app::dialog::Prompt{
             app::Prompt{app::prompt_kind::RenameFile{file}, "Rename file", "users.http"}}}}},
        {"node:/c/users.http", "file-menu-duplicate", action::DuplicateFile{file}},
        {"node:/c/users.http", "file-menu-delete",
         action::ShowDialog{app::Dialog{app::dialog::ConfirmDelete{app::delete_target::File{file}}}}},
        {"request:/c/users.http#0", "request-menu-open", action::OpenRequest{file, 0}},
        {"request:/c/users.http#0", "request-menu-rename",
         action::ShowDialog{app::Dialog{app::dialog::Prompt{
             app::Prompt{app::prompt_kind::RenameRequest{file, 0}, "Rename request", "named"}}}}},
        {"request:/c/users.http#1", "request-menu-rename",
         action::ShowDialog{app::Dialog{app::dialog::Prompt{
             app::Prompt{app::prompt_kind::RenameRequest{file, 1}, "Rename request", ""}}}}},
        {"request:/c/users.http#0", "request-menu-duplicate", action::DuplicateRequest{file, 0}},
        {"request:/c/users.http#1", "request-menu-delete",
         action::ShowDialog{
             app::Dialog{app::dialog::ConfirmDelete{app::delete_target::Request{file, 1, "(no URL)"}}}}},
    };
    Harness harness(state);
    fail_test(harness);
    harness.frames(2);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row + " " + c.item);
        // The secondary click only opens the menu. It must not open the request as a primary click
        // on the same row would.
        EXPECT_TRUE(harness.click(c.row, MouseButton::Secondary).empty());
        EXPECT_EQ(harness.click(c.item), (std::vector<Action>{c.action}));
        EXPECT_EQ(harness.probe(c.item), nullptr) << "the menu closes";
    }
    // The entries in order, a separator before the deleting one.
    harness.click("request:/c/users.http#0", MouseButton::Secondary);
    // Neighbouring entries are compared by their vertical position, which fixes the order of the
    // whole menu. The loop starts at 1 because each entry is compared with the one before it.
    const std::vector<std::string> order{"request-menu-open", "request-menu-rename", "request-menu-duplicate",
                                         "move-to", "request-menu-delete"};
    for (std::size_t i = 1; i < order.size(); ++i)
        EXPECT_LT(harness.require(order[i - 1]).rect.y, harness.require(order[i]).rect.y) << order[i];
}

TEST(TreeRows, MoveToTargets) {
    app::AppState one = empty_state();
    load_collection(one, {"/api",
                          {{"a.http", requests_text({{"GET", "A"}})},
                           {"b.http", requests_text({{"GET", "B"}})},
                           {"sub/c.http", requests_text({{"GET", "C"}})}},
                          {},
                          {}});
    app::AppState two = one;
    // Builds on a copy of the first state, so "/shop" is added as a second collection and the
    // state with one collection stays as it was.
    load_collection(two, {"/shop", {{"cart.http", requests_text({{"GET", "Cart"}})}}, {}, {}});
    app::AppState single = empty_state();
    load_collection(single, {"/solo", {{"only.http", requests_text({{"GET", "O"}})}}, {}, {}});
    using sidebar::MoveTarget;
    struct Case {
        std::string name;
        const app::AppState* state;
        std::filesystem::path from;
        std::vector<MoveTarget> targets;
    };
    // Every other file is a target, in the order of the collections and of their trees, and the
    // file the request comes from is left out. With one collection the path within it is enough as
    // a label. With two, the collection's name is put in front, as in "shop / cart.http", because
    // files in different collections can have the same path. A lone file has no target.
    const std::vector<Case> cases{
        {"one collection",
         &one,
         "/api/a.http",
         {{"b.http", "/api/b.http"}, {"sub/c.http", "/api/sub/c.http"}}},
        {"two collections",
         &two,
         "/api/a.http",
         {{"api / b.http", "/api/b.http"},
          {"api / sub/c.http", "/api/sub/c.http"},
          {"shop / cart.http", "/shop/cart.http"}}},
        {"from the other collection",
         &two,
         "/shop/cart.http",
         {{"api / a.http", "/api/a.http"},
          {"api / b.http", "/api/b.http"},
          {"api / sub/c.http", "/api/sub/c.http"}}},
        {"a single file", &single, "/solo/only.http", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(sidebar::move_targets(*c.state, c.from), c.targets);
    }

    // Drawn: the submenu opens under the pointer and an entry moves the request.
    Harness harness(two);
    fail_test(harness);
    harness.frames(2);
    harness.click("request:/api/a.http#0", MouseButton::Secondary);
    // Hovering is enough to open the submenu. The entries have probes only while it is open, so
    // this has to come before they are looked up.
    harness.hover("move-to");
    EXPECT_EQ(harness.require("move-to:/shop/cart.http").text, "shop / cart.http");
    // The request's own file is missing from the drawn list too, not only from the result of
    // move_targets.
    EXPECT_EQ(harness.probe("move-to:/api/a.http"), nullptr);
    // The action names the source file, the request's index in it and the target file, in that
    // order.
    EXPECT_EQ(harness.click("move-to:/shop/cart.http"),
              (std::vector<Action>{action::MoveRequest{"/api/a.http", 0, "/shop/cart.http"}}));
}

}  // namespace
}  // namespace tavelin::test_ui
