// The sidebar: the heading row, the empty state with its recent collections, and one section per
// open collection with its header row, menus and body.

#include "app/ui/sidebar/sidebar.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/ui/path_text.hpp"
#include "app/ui/sidebar/collection_section.hpp"
#include "tests/ui/support/fixtures.hpp"
#include "tests/ui/support/fixtures_sidebar.hpp"
#include "tests/ui/ui_test.hpp"

namespace tavelin::test_ui {
namespace {

using app::Action;
namespace action = app::action;

// The action expected from each control that creates a file: the header's "+", the collection
// menu's entry and the link in a collection without files. Actions are compared whole, so the
// directory, title and suggested name must all match.
Action new_file_prompt_for(const std::filesystem::path& dir) {
    return action::ShowDialog{app::Dialog{
        app::dialog::Prompt{app::Prompt{app::prompt_kind::NewFile{dir}, "New .http file", "requests.http"}}}};
}

// The probes' vertical order, by id.
std::vector<float> tops(const Harness& harness, const std::vector<std::string>& ids) {
    // Keeps the order of the ids passed in, so a sorted result means the probes appear on screen
    // in that order.
    std::vector<float> out;
    for (const std::string& id : ids) out.push_back(harness.require(id).rect.y);
    return out;
}

// Runs the same checks with and without recent collections: the fixed texts and buttons must
// appear in every case, while the recent group depends on the list.
TEST(Sidebar, EmptyStateWithAndWithoutRecentCollections) {
    struct Case {
        std::string name;
        std::vector<std::filesystem::path> recent;
        std::vector<std::string> links;
    };
    // The last case has a lone byte E9, which is not valid UTF-8. The link must show U+FFFD in its
    // place, written here as its three UTF-8 bytes EF BF BD.
    const std::vector<Case> cases{
        {"no recent", {}, {}},
        {"three recent, newest first",
         {"/home/user/api", "/home/user/shop", "/srv/billing"},
         {"api", "shop", "billing"}},
        {"a root and a name that is not UTF-8", {"/", "/srv/caf\xE9"}, {"", "caf\xEF\xBF\xBD"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        app::AppState state = empty_state();
        state.settings.recent_collections = c.recent;
        Harness harness(state);
        fail_test(harness);
        harness.frames(2);
        EXPECT_EQ(harness.require("sidebar-heading").text, "Collections");
        EXPECT_EQ(harness.require("sidebar-heading").colour,
                  palette_colour(app::Theme::Light, &tk::Palette::strong));
        EXPECT_EQ(harness.require("sidebar-empty").text, "No collection open.");
        EXPECT_EQ(harness.require("sidebar-empty-hint").text, "A collection is a folder of .http files.");
        EXPECT_EQ(harness.require("sidebar-empty-hint").colour,
                  palette_colour(app::Theme::Light, &tk::Palette::weak));
        EXPECT_EQ(harness.require("sidebar-open-folder").text, "Open folder\u2026");
        // The group's probe exists exactly when there are links to show, so an empty list leaves
        // no stray heading.
        EXPECT_EQ(harness.probe("sidebar-recent") != nullptr, !c.links.empty());
        // The tree belongs to open collections and must not be drawn in the empty state.
        EXPECT_EQ(harness.probe("tree"), nullptr);
        for (std::size_t i = 0; i < c.links.size(); ++i) {
            const tk::Probe& link = harness.require("sidebar-recent-" + std::to_string(i));
            EXPECT_EQ(link.kind, tk::ProbeKind::Link);
            EXPECT_EQ(link.text, c.links[i]);
            // The link shows only the last part of the path; the hover gives all of it, in the
            // same display form that path_text produces.
            EXPECT_EQ(link.hover, app::ui::path_text(c.recent[i]));
            // The first link has nothing above it to compare with. The others must each sit below
            // the one before, which keeps the order of the settings list.
            if (i > 0) {
                EXPECT_GT(link.rect.y, harness.require("sidebar-recent-" + std::to_string(i - 1)).rect.y);
            }
        }
        // One index past the last link must find nothing, which catches surplus links, and also
        // any link at all when the list is empty.
        EXPECT_EQ(harness.probe("sidebar-recent-" + std::to_string(c.links.size())), nullptr);
        EXPECT_EQ(harness.click("sidebar-open-folder"), (std::vector<Action>{action::PickCollection{}}));
        EXPECT_EQ(harness.click("sidebar-open"), (std::vector<Action>{action::PickCollection{}}));
        // The cases with links have at least two, so index 1 exists. In the last case the action
        // must carry the original path with its raw byte, not the replaced text that the link
        // displays.
        if (!c.links.empty()) {
            EXPECT_EQ(harness.click("sidebar-recent-1"),
                      (std::vector<Action>{action::OpenCollection{c.recent[1]}}));
        }
    }
}

// Two things are kept apart here: the highlight follows the collection of the active tab's file,
// while a click on a name only asks for another active collection. Neither may change the other or
// fold a section.
TEST(Sidebar, OnlyTheCurrentNameIsHighlightedAndANameClickOnlySetsTheActiveCollection) {
    const app::AppState two = sidebar_two_collections();
    Harness harness(two);
    fail_test(harness);
    harness.frames(2);
    const tk::Probe& api = harness.require("collection-name-0");
    const tk::Probe& shop = harness.require("collection-name-1");
    EXPECT_EQ(api.text, "api");
    EXPECT_TRUE(api.selected);
    EXPECT_EQ(api.colour, palette_colour(app::Theme::Light, &tk::Palette::strong));
    EXPECT_FALSE(shop.selected);
    EXPECT_EQ(shop.colour, palette_colour(app::Theme::Light, &tk::Palette::normal));
    // The hover joins the full path and a hint with a line break.
    EXPECT_EQ(shop.hover, "/home/user/shop\nClick to use its environments for new tabs");

    EXPECT_EQ(harness.click("collection-name-1"),
              (std::vector<Action>{action::SetActiveCollection{"/home/user/shop"}}));
    // Both the toggle's text and a file row inside the section are checked, since the toggle alone
    // would not prove that the body is still drawn.
    EXPECT_EQ(harness.require("section-toggle-1").text, "open") << "a name click never folds the section";
    EXPECT_EQ(harness.require("node:/home/user/shop/cart.http").text, "\U0001F4C4 cart.http");

    // The same state after the reducer: the active tab's file still decides, so the highlight stays.
    app::AppState after = two;
    // The click above only yielded the action. The test applies it to a copy of the state and
    // hands that copy to the harness, so the next frames show the result.
    dispatch(after, action::SetActiveCollection{"/home/user/shop"});
    harness.set_state(after);
    harness.frames(2);
    EXPECT_TRUE(harness.require("collection-name-0").selected);
    EXPECT_FALSE(harness.require("collection-name-1").selected);

    // With one collection open its name is never highlighted.
    app::AppState one = sidebar_tree();
    harness.set_state(one);
    harness.frames(2);
    EXPECT_FALSE(harness.require("collection-name-0").selected);
    EXPECT_EQ(harness.require("collection-name-0").colour,
              palette_colour(app::Theme::Light, &tk::Palette::normal));
    // The rule on its own, without a window: the name must be the current one and more than one
    // collection must be open. With a count of 1 even the current name stays plain, and with 3 a
    // name that is not current does too.
    EXPECT_EQ(app::ui::sidebar::highlight_name(true, 1), false);
    EXPECT_EQ(app::ui::sidebar::highlight_name(true, 2), true);
    EXPECT_EQ(app::ui::sidebar::highlight_name(false, 3), false);
}

// Folding is remembered by the collection's root folder. The test folds the first section, removes
// that collection, brings it back at another position and expects it to be folded still.
TEST(Sidebar, ASectionKeepsItsStateAcrossCloseAndReopen) {
    const app::AppState two = sidebar_two_collections();
    Harness harness(two);
    fail_test(harness);
    harness.frames(2);
    // Folding is the sidebar's own state: the click gives no action for the reducer, yet the
    // section closes.
    EXPECT_TRUE(harness.click("section-toggle-0").empty());
    EXPECT_EQ(harness.require("section-toggle-0").text, "closed");
    EXPECT_EQ(harness.probe("node:/home/user/api/users.http"), nullptr);

    // "api" closed and opened again, now second in the list: it is still folded, by its root.
    app::AppState reopened = empty_state();
    // Only "shop" is open at first, and frames are drawn in between, so the sidebar really goes
    // through a period without "api" before it returns.
    load_collection(reopened,
                    {"/home/user/shop", {{"cart.http", requests_text({{"POST", "Add item"}})}}, {}, {}});
    harness.set_state(reopened);
    harness.frames(2);
    load_collection(reopened,
                    {"/home/user/api", {{"users.http", requests_text({{"GET", "List users"}})}}, {}, {}});
    // A third root that was not open before shows that the remembered state does not leak to
    // newcomers.
    load_collection(reopened, {"/home/user/new", {{"n.http", requests_text({{"GET", "N"}})}}, {}, {}});
    harness.set_state(reopened);
    harness.frames(2);
    EXPECT_EQ(harness.require("collection-name-1").text, "api");
    // Index 0 was the one folded, but it now belongs to "shop". If the state were kept by
    // position, this section would be closed and "api" at index 1 open.
    EXPECT_EQ(harness.require("section-toggle-0").text, "open");
    EXPECT_EQ(harness.require("section-toggle-1").text, "closed");
    EXPECT_EQ(harness.require("section-toggle-2").text, "open") << "a folder never seen starts open";
    EXPECT_EQ(harness.probe("node:/home/user/api/users.http"), nullptr);
    // Unfolding must bring the file row back, so the remembered state can still be changed after
    // the reopening.
    EXPECT_TRUE(harness.click("section-toggle-1").empty());
    EXPECT_NE(harness.probe("node:/home/user/api/users.http"), nullptr);
}

// Puts every kind of notice into one collection at once, so that their order and colours can be
// checked together, and then dismisses the warning to see the rest move up.
TEST(Sidebar, TheBodyShowsWarningThenErrorsThenTheTree) {
    app::AppState state = empty_state();
    TreeSpec spec{"/home/user/api", {{"users.http", requests_text({{"GET", "List users"}})}}, {}, {}};
    collection::Collection scan = scanned(spec);
    // Folder errors are part of the scan, so they are set before it is dispatched. The two fields
    // below belong to the loaded collection, and collections[0] exists only after the dispatch.
    scan.folder_errors = {"/home/user/api/a/.tavelin/folder.json: bad",
                          "/home/user/api/b/.tavelin/folder.json: worse"};
    dispatch(state, action::CollectionLoaded{scan});
    state.collections[0].env_error = "http-client.env.json: not JSON";
    state.collections[0].gitignore_offer = true;
    Harness harness(state);
    fail_test(harness);
    harness.frames(2);
    const std::vector<float> y =
        tops(harness, {"gitignore-frame-0", "gitignore-warning-0", "gitignore-add-0", "env-error-0",
                       "folder-error-0-0", "folder-error-0-1", "node:/home/user/api/users.http"});
    // Equal positions pass as well, since is_sorted only rejects a probe that lies above the one
    // before it.
    EXPECT_TRUE(std::ranges::is_sorted(y)) << ::testing::PrintToString(y);
    // The stored error has no prefix. The body adds "Environments: " here and "Folder settings: "
    // for folder errors, which tells the two sources apart.
    EXPECT_EQ(harness.require("env-error-0").text, "Environments: http-client.env.json: not JSON");
    EXPECT_EQ(harness.require("folder-error-0-1").text,
              "Folder settings: /home/user/api/b/.tavelin/folder.json: worse");
    const tk::Rgb error = palette_colour(app::Theme::Light, &tk::Palette::error);
    EXPECT_EQ(harness.require("env-error-0").colour, error);
    EXPECT_EQ(harness.require("folder-error-0-0").colour, error);
    const tk::Probe& warning = harness.require("gitignore-warning-0");
    EXPECT_EQ(warning.text,
              "http-client.private.env.json is not in .gitignore, so secrets could be committed.");
    EXPECT_EQ(warning.colour, palette_colour(app::Theme::Light, &tk::Palette::warning));
    // Wrapped inside the panel rather than running past it.
    EXPECT_LE(harness.require("gitignore-frame-0").rect.right(), harness.require("sidebar").rect.right());
    // The button keeps at least 5 points from the frame's left edge.
    EXPECT_GE(harness.require("gitignore-add-0").rect.x - harness.require("gitignore-frame-0").rect.x, 5.0f);

    // Both buttons name the collection by its root, so the right one is changed when several are
    // open.
    EXPECT_EQ(harness.click("gitignore-add-0"),
              (std::vector<Action>{action::AddPrivateFileToGitignore{"/home/user/api"}}));
    EXPECT_EQ(harness.click("gitignore-dismiss-0"),
              (std::vector<Action>{action::DismissGitignoreOffer{"/home/user/api"}}));

    // Dismissed: gone, though the offer itself still stands.
    app::AppState dismissed = state;
    dispatch(dismissed, action::DismissGitignoreOffer{"/home/user/api"});
    // The offer is still set after the dismissal, so the missing frame below is due to the
    // dismissal being remembered and not to the offer having been cleared.
    ASSERT_TRUE(dismissed.collections[0].gitignore_offer);
    harness.set_state(dismissed);
    harness.frames(2);
    EXPECT_EQ(harness.probe("gitignore-warning-0"), nullptr);
    EXPECT_EQ(harness.probe("gitignore-frame-0"), nullptr);
    // With the warning gone, the errors still come before the tree.
    EXPECT_LT(harness.require("env-error-0").rect.y,
              harness.require("node:/home/user/api/users.http").rect.y);
}

// Checks the header row's geometry first and then what each button says and does.
TEST(Sidebar, HeaderButtonsReadPlusReloadCloseFromLeftToRight) {
    const app::AppState state = sidebar_tree();
    Harness harness(state);
    fail_test(harness);
    harness.frames(2);
    const tk::Probe& add = harness.require("collection-new-0");
    const tk::Probe& rescan = harness.require("collection-rescan-0");
    const tk::Probe& close = harness.require("collection-close-0");
    EXPECT_EQ(add.text, "+");
    EXPECT_EQ(rescan.text, "\u27F3");
    EXPECT_EQ(close.text, "\u00D7");
    // Strict comparisons of one button's right edge with the next one's left edge rule out overlap
    // as well as a wrong order.
    EXPECT_LT(add.rect.right(), rescan.rect.x);
    EXPECT_LT(rescan.rect.right(), close.rect.x);
    // The last button ends at the tree's right edge, give or take a point.
    EXPECT_NEAR(close.rect.right(), harness.require("tree").rect.right(), 1.0f);
    // The name must end before the first button, so it can't run beneath the buttons.
    EXPECT_LT(harness.require("collection-name-0").rect.right(), add.rect.x);
    // Centred on the row of the expand arrow.
    const tk::Rect row = harness.require("section-toggle-0").rect;
    // Compares centres, y plus half the height, because the button and the toggle may differ in
    // height.
    EXPECT_NEAR(close.rect.y + close.rect.h / 2.0f, row.y + row.h / 2.0f, 1.0f);

    struct Case {
        std::string probe;
        std::string hover;
        Action action;
    };
    const std::vector<Case> cases{
        {"collection-new-0", "New .http file", new_file_prompt_for("/home/user/api")},
        {"collection-rescan-0", "Reload from disk", action::Rescan{"/home/user/api"}},
        {"collection-close-0", "Close this collection", action::CloseCollection{"/home/user/api"}},
    };
    // The returned actions are only compared, and the test never applies them, so each button is
    // tried against the same open collection.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.probe);
        EXPECT_EQ(harness.require(c.probe).hover, c.hover);
        EXPECT_EQ(harness.click(c.probe), (std::vector<Action>{c.action}));
    }
}

// The menu opens with a secondary click on the collection's name. Its order is checked in one pass
// while it is open, and its actions in a second, since choosing an entry closes it.
TEST(Sidebar, TheCollectionMenuAndItsEntries) {
    const app::AppState state = sidebar_tree();
    const std::filesystem::path root = "/home/user/api";
    struct Case {
        std::string probe;
        std::string text;
        Action action;
    };
    const std::vector<Case> cases{
        {"collection-menu-new", "New .http file\u2026", new_file_prompt_for(root)},
        {"collection-menu-rescan", "Reload from disk", action::Rescan{root}},
        {"folder-auth", "Default auth\u2026", action::EditFolderAuth{root}},
        {"consolidate-auth", "Consolidate auth\u2026", action::ConsolidateAuth{root, std::nullopt}},
        {"collection-menu-close", "Close collection", action::CloseCollection{root}},
    };
    Harness harness(state);
    fail_test(harness);
    harness.frames(2);
    // Opening the menu is local to the sidebar and yields no action.
    EXPECT_TRUE(harness.click("collection-name-0", MouseButton::Secondary).empty());
    // Each entry must lie strictly below the one before. Starting from 0 lets the first entry pass
    // anywhere below the window's top edge.
    float last_y = 0.0f;
    for (const Case& c : cases) {
        const tk::Probe& item = harness.require(c.probe);
        EXPECT_EQ(item.text, c.text);
        EXPECT_GT(item.rect.y, last_y) << c.probe;
        last_y = item.rect.y;
    }
    EXPECT_EQ(harness.require("folder-auth").hover, "Auth for the requests in here that don't set their own");
    EXPECT_EQ(harness.require("consolidate-auth").hover, "Make requests in here inherit one shared auth");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.probe);
        // For the first entry the menu is still open from the checks above. Every later round
        // finds it closed by the previous choice and has to open it again.
        if (harness.probe(c.probe) == nullptr) harness.click("collection-name-0", MouseButton::Secondary);
        EXPECT_EQ(harness.click(c.probe), (std::vector<Action>{c.action}));
        EXPECT_EQ(harness.probe(c.probe), nullptr) << "the menu closes";
    }
}

// The area under the last section has its own menu. It is tested at both extremes: squeezed to its
// minimum by a long list, and stretched over the free space under a short one.
TEST(Sidebar, TheAreaBelowTheCollectionsOffersToOpenAnotherEvenWhenOnly40PointsTall) {
    // Enough requests to fill the panel, so that the area below keeps only its minimum.
    app::AppState state = empty_state();
    std::vector<std::pair<std::string, std::string>> requests;
    // 60 rows would fit into the 500 points of this window only if each were about 8 points high,
    // so the list overflows the panel.
    for (int i = 0; i < 60; ++i) requests.emplace_back("GET", "r" + std::to_string(i));
    load_collection(state, {"/home/user/api", {{"many.http", requests_text(requests)}}, {}, {}});
    Harness harness(state, {.height = 500.0f});
    fail_test(harness);
    harness.frames(2);
    const tk::Probe& below = harness.require("tree-background");
    // The minimum height holds even though the content leaves no free space.
    EXPECT_NEAR(below.rect.h, 40.0f, 0.5f);
    EXPECT_GT(below.rect.y, harness.require("tree").rect.bottom()) << "past the end, reached by scrolling";

    // A short state: the area takes the rest of the panel.
    const app::AppState short_state = sidebar_two_collections();
    // The same harness goes on with the short state, so the area must also grow again after having
    // been squeezed.
    harness.set_state(short_state);
    harness.frames(2);
    // Reaching the panel's bottom edge means there is no dead strip below the area where a
    // secondary click would find nothing.
    EXPECT_NEAR(harness.require("tree-background").rect.bottom(), harness.require("tree").rect.bottom(),
                1.0f);
    // As with a collection's menu, opening gives no action; only the entry does, and choosing it
    // closes the menu.
    EXPECT_TRUE(harness.click("tree-background", MouseButton::Secondary).empty());
    EXPECT_EQ(harness.require("tree-menu-open").text, "Open collection folder\u2026");
    EXPECT_EQ(harness.click("tree-menu-open"), (std::vector<Action>{action::PickCollection{}}));
    EXPECT_EQ(harness.probe("tree-menu-open"), nullptr);
}

// A collection that loads without any file still gets its section, with a hint in the weak colour
// and a link. The prompt that the link opens must point at this collection's own root.
TEST(Sidebar, ACollectionWithoutFilesOffersToCreateOne) {
    app::AppState state = empty_state();
    load_collection(state, {"/home/user/empty", {}, {}, {}});
    Harness harness(state);
    fail_test(harness);
    harness.frames(2);
    EXPECT_EQ(harness.require("no-files-0").text, "No .http files yet.");
    EXPECT_EQ(harness.require("no-files-0").colour, palette_colour(app::Theme::Light, &tk::Palette::weak));
    EXPECT_EQ(harness.click("create-one-0"), (std::vector<Action>{new_file_prompt_for("/home/user/empty")}));
}

}  // namespace
}  // namespace tavelin::test_ui
