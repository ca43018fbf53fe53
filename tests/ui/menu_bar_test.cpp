// The menu bar: the File, View and Help menus with their exact texts and actions, the recent
// collections, the environment picker at the right end, and the secret test bound to a tab.

#include "app/ui/menu_bar.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "app/ui/menus/env_picker.hpp"
#include "app/ui/menus/main_menus.hpp"
#include "tests/ui/support/fixtures.hpp"
#include "tests/ui/support/fixtures_menus.hpp"
#include "tests/ui/support/fixtures_tools.hpp"
#include "tests/ui/ui_test.hpp"

namespace tavelin::test_ui {
namespace {

using app::Action;
namespace action = app::action;
namespace text = app::ui::menu_text;

// Opens a menu of the bar and clicks one of its entries; the actions of the whole gesture.
std::vector<Action> choose(Harness& harness, std::string_view menu, std::string_view entry) {
    // The actions of the first click are kept, so a menu that appended something just by opening
    // would show in the caller's comparison.
    std::vector<Action> all = harness.click(menu);
    const tk::Probe* found = harness.probe(entry);
    if (found == nullptr) {
        // ADD_FAILURE marks the test as failed but does not stop it, so the actions gathered so
        // far are still returned.
        ADD_FAILURE() << "no entry " << entry << " in " << menu;
        return all;
    }
    for (Action& a : harness.click(entry)) all.push_back(std::move(a));
    return all;
}

TEST(MenuBar, ShortcutTextsHoldTheirRunsOfSpaces) {
    // The spaces are spelled as counts because a long run is hard to check by eye. The count
    // differs from entry to entry: 10 after "New tab" but only 2 after "Close all tabs".
    EXPECT_EQ(text::new_tab, "New tab" + std::string(10, ' ') + "Ctrl+T");
    EXPECT_EQ(text::save, "Save" + std::string(14, ' ') + "Ctrl+S");
    EXPECT_EQ(text::close_all, "Close all tabs" + std::string(2, ' ') + "Ctrl+Shift+W");
    EXPECT_EQ(text::quick_open, "Quick open\u2026" + std::string(5, ' ') + "Ctrl+P");

    const app::AppState state = file_menu_state();
    Harness harness(state);
    fail_test(harness);
    harness.frame();
    harness.click("menu-file");
    // Top to bottom, in the order of the menu, the tip a weak label among them.
    const std::vector<std::string_view> order{text::new_tab, text::open_collection, text::recent,
                                              text::save,    text::close_all,       text::import_postman,
                                              text::tip,     text::settings,        text::quit};
    // Starting below zero lets an entry at the very top pass. The comparison is strict, so two
    // entries on the same row fail.
    float last = -1.0f;
    for (const std::string_view entry : order) {
        SCOPED_TRACE(entry);
        const tk::Probe& p = harness.require(entry);
        EXPECT_EQ(p.text, entry);
        EXPECT_GT(p.rect.y, last);
        last = p.rect.y;
    }
    EXPECT_EQ(harness.require(text::tip).colour, tk::palette(false).weak);
    EXPECT_EQ(harness.require(text::tip).kind, tk::ProbeKind::Label);
}

TEST(MenuBar, FileMenuEntriesAppendTheirActionAndClose) {
    const app::AppState tabs = file_menu_state();
    const app::AppState none = empty_state();
    // Closing all tabs has to list both ids in tab order, with the active tab among them.
    const std::vector<app::TabId> all{tabs.tabs[0].id, tabs.tabs[1].id};
    app::Windows settings_open = tabs.windows;  // already open: nothing changes
    // SetWindows carries every flag, so the expected value is a copy of the state's own flags with
    // just this one raised.
    app::Windows settings_opened = none.windows;
    settings_opened.settings = true;
    struct Case {
        std::string name;
        // Points at one of the two states above, which outlive the list of cases.
        const app::AppState* state;
        std::string_view entry;
        bool enabled;
        std::vector<Action> expected;
    };
    const std::vector<Case> cases{
        {"new tab", &tabs, text::new_tab, true, {action::NewTab{}}},
        {"open a collection", &tabs, text::open_collection, true, {action::PickCollection{}}},
        {"save the active tab", &tabs, text::save, true, {action::Save{*tabs.active_tab}}},
        {"close all tabs, the active one included", &tabs, text::close_all, true, {action::CloseTabs{all}}},
        {"import", &tabs, text::import_postman, true, {action::ImportPostman{}}},
        {"settings while open: the flags as they are",
         &tabs,
         text::settings,
         true,
         {action::SetWindows{settings_open}}},
        {"settings while closed", &none, text::settings, true, {action::SetWindows{settings_opened}}},
        {"quit", &tabs, text::quit, true, {action::CloseRequested{}}},
        {"the tip does nothing", &tabs, text::tip, true, {}},
        {"no tab: save is greyed", &none, text::save, false, {}},
        {"no tab: close all is greyed", &none, text::close_all, false, {}},
        {"no tab: new tab works", &none, text::new_tab, true, {action::NewTab{}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a harness of its own, so the menu starts closed and no click carries over
        // from the case before.
        Harness harness(*c.state);
        fail_test(harness);
        harness.frame();
        harness.click("menu-file");
        // This has to be read before the click, since a command closes the menu and its entries
        // are no longer drawn.
        EXPECT_EQ(harness.require(c.entry).enabled, c.enabled);
        EXPECT_EQ(harness.click(c.entry), c.expected);
        // A command closes the menu; a greyed entry and the tip leave it open.
        const bool closes = c.enabled && c.entry != text::tip;
        // The probe is gone exactly when the menu has closed. The tip is left out of the closing
        // entries by name because it counts as enabled although it does nothing.
        EXPECT_EQ(harness.probe(c.entry) == nullptr, closes);
    }
}

TEST(MenuBar, RecentCollectionsShowWholePathsOrNoneYet) {
    struct Case {
        std::string name;
        std::vector<std::filesystem::path> recent;
        std::vector<std::string> shown;
    };
    // A path is shown in full, the "##x" at its end included. The byte E9 on its own is not valid
    // UTF-8, so the label shows the replacement character in its place.
    const std::vector<Case> cases{
        {"none yet", {}, {}},
        {"most recent first",
         {"/home/user/api", "/srv/very/long/path/to/a/collection##x"},
         {"/home/user/api", "/srv/very/long/path/to/a/collection##x"}},
        {"bytes that are not UTF-8", {"/home/user/caf\xE9"}, {"/home/user/caf\uFFFD"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        app::AppState state = empty_state();
        state.settings.recent_collections = c.recent;
        Harness harness(state);
        fail_test(harness);
        harness.frame();
        harness.click("menu-file");
        harness.click("menu-recent");
        if (c.shown.empty()) {
            const tk::Probe& none = harness.require("recent-none");
            EXPECT_EQ(none.text, "None yet");
            EXPECT_EQ(none.colour, tk::palette(false).weak);
            EXPECT_EQ(none.kind, tk::ProbeKind::Label);
            // The placeholder is a label and not an entry, so clicking it opens nothing.
            EXPECT_EQ(harness.click("recent-none"), std::vector<Action>{});
            continue;
        }
        EXPECT_EQ(harness.probe("recent-none"), nullptr);
        for (std::size_t i = 0; i < c.shown.size(); ++i) {
            EXPECT_EQ(harness.require("recent-" + std::to_string(i)).text, c.shown[i]);
        }
        // The empty case has already left through continue, so this subtraction cannot wrap
        // around.
        const std::size_t last = c.shown.size() - 1;
        // The action carries the path as stored, not the text shown. For the name that is not
        // UTF-8 the two differ, and a path made from the label would lead to another file.
        EXPECT_EQ(harness.click("recent-" + std::to_string(last)),
                  (std::vector<Action>{action::OpenCollection{c.recent[last]}}));
        EXPECT_EQ(harness.probe("recent-0"), nullptr) << "the menu closed";
    }
}

TEST(MenuBar, ViewTogglesEditACopyAndKeepTheMenuOpen) {
    struct Case {
        std::string name;
        app::Windows before;
        std::string_view box;
        app::Windows after;
    };
    // In each case "after" is "before" with one flag turned over. The settings and about flags
    // must come through unchanged, because the action replaces the whole set.
    const std::vector<Case> cases{
        {"history ticked while cookies is open",
         {.cookies = true, .settings = true},
         "view-history",
         {.history = true, .cookies = true, .settings = true}},
        {"cookies unticked",
         {.history = true, .cookies = true, .about = true},
         "view-cookies",
         {.history = true, .about = true}},
        {"history unticked", {.history = true}, "view-history", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        app::AppState state = empty_state();
        state.windows = c.before;
        Harness harness(state);
        fail_test(harness);
        harness.frame();
        // Opening the menu and looking append nothing.
        EXPECT_EQ(harness.click("menu-view"), std::vector<Action>{});
        EXPECT_EQ(harness.frames(3), std::vector<Action>{});
        // The ticks follow the state the harness was given. They are read before the box is
        // clicked.
        EXPECT_EQ(harness.require("view-history").selected, c.before.history);
        EXPECT_EQ(harness.require("view-cookies").selected, c.before.cookies);
        EXPECT_EQ(harness.click(c.box), (std::vector<Action>{action::SetWindows{c.after}}));
        EXPECT_NE(harness.probe(c.box), nullptr) << "the menu stays open";
    }
}

TEST(MenuBar, QuickOpenStartsFreshAndAboutOnlyOpens) {
    // With a collection open: without one, quick open closes itself with an error every frame.
    app::AppState state = quick_open_state();
    // A query and a position left from an earlier use. The expected action carries an empty query
    // and 0, so neither may leak into the new one.
    state.quick_open = app::QuickOpen{"users", 3};
    state.windows = {.cookies = true, .about = true};
    Harness harness(state);
    fail_test(harness);
    harness.frame();
    EXPECT_EQ(choose(harness, "menu-view", text::quick_open),
              (std::vector<Action>{action::QuickOpen{app::QuickOpen{"", 0}}}));
    // The about flag is already set here and must stay set. An entry that toggled would send false
    // and close the window. The cookies flag goes along unchanged.
    EXPECT_EQ(choose(harness, "menu-help", text::about),
              (std::vector<Action>{action::SetWindows{{.cookies = true, .about = true}}}));

    // The same entry from a state in which the window is closed: about is the only flag raised.
    const app::AppState closed = empty_state();
    Harness fresh(closed);
    fail_test(fresh);
    fresh.frame();
    EXPECT_EQ(choose(fresh, "menu-help", text::about),
              (std::vector<Action>{action::SetWindows{{.about = true}}}));
}

TEST(MenuBar, WithoutACollectionOnlyTheThreeMenus) {
    const app::AppState state = with_tabs(1);
    Harness harness(state);
    fail_test(harness);
    harness.frames(2);
    // The menus are looked up by their visible labels here, while the clicks elsewhere use ids
    // such as "menu-file".
    for (const char* menu : {"File", "View", "Help"}) EXPECT_NE(harness.probe(menu), nullptr) << menu;
    EXPECT_EQ(harness.probe("env-picker"), nullptr);
    EXPECT_EQ(harness.probe("env-label"), nullptr);
    EXPECT_EQ(harness.probe("env-edit"), nullptr);
}

// Environment picker.

app::AppState single(std::string_view public_env, std::string_view private_env,
                     std::optional<std::string> selected) {
    // Builds a state with one open collection from the texts of its public and private
    // environments. The selected name is stored as given and not checked against them, which lets
    // a case use a stale one.
    app::AppState state = empty_state();
    state.collections.push_back(make_collection({"/home/user/api", "api", {}, public_env, private_env}));
    state.collections.front().selected_env = std::move(selected);
    return state;
}

TEST(EnvPicker, EntriesFaceAndSelection) {
    // Both files hold "$shared" and "dev", and each has a name of its own. The public names come
    // first in the list, then those found only in the private file. "$shared2" stays, so "$shared"
    // is left out by its whole name and not as a prefix.
    const std::string_view pub = R"({"$shared": {"a": "1"}, "dev": {}, "prod": {}})";
    const std::string_view priv = R"({"$shared": {"t": "x"}, "dev": {}, "staging": {}, "$shared2": {}})";
    struct Case {
        std::string name;
        app::AppState state;
        std::string face;
        std::vector<std::string> entries;     // after "No environment"
        std::optional<std::size_t> selected;  // 0: "No environment"
    };
    const std::vector<Case> cases{
        {"no environments files", single({}, {}, std::nullopt), "No environment", {}, 0},
        {"a name in both files once, \"$shared\" never",
         single(pub, priv, "dev"),
         "dev",
         {"dev", "prod", "staging", "$shared2"},
         1},
        {"the private file's own name",
         single(pub, priv, "staging"),
         "staging",
         {"dev", "prod", "staging", "$shared2"},
         3},
        {"a stale name on the face, no entry selected",
         single(pub, priv, "gone"),
         "gone",
         {"dev", "prod", "staging", "$shared2"},
         std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Harness harness(c.state);
        fail_test(harness);
        harness.frame();
        EXPECT_EQ(harness.require("env-picker").text, c.face);
        harness.click("env-picker");
        std::vector<std::string> shown;
        // Stays empty when nothing is marked, which is not the same as 0 for "No environment". The
        // case with the stale name depends on that difference.
        std::optional<std::size_t> selected;
        const tk::Probe& none = harness.require("env-item-none");
        EXPECT_EQ(none.text, "No environment");
        if (none.selected) selected = 0;
        // Entries are numbered without gaps, so the first missing number ends the list.
        for (std::size_t i = 0;; ++i) {
            const tk::Probe* p = harness.probe("env-item-" + std::to_string(i));
            if (p == nullptr) break;
            shown.push_back(p->text);
            if (p->selected) {
                // This also catches "No environment" being marked together with a named entry,
                // since that one has been recorded already.
                EXPECT_FALSE(selected.has_value()) << "two entries selected";
                // Shifted by one because 0 stands for "No environment": "staging" is entry 2 of
                // the list and is expected as 3.
                selected = i + 1;
            }
        }
        EXPECT_EQ(shown, c.entries);
        EXPECT_EQ(selected, c.selected);
    }
}

TEST(EnvPicker, ChoosingAppendsSelectEnvEvenForTheSelectedOne) {
    const app::AppState state = single(R"({"dev": {}, "prod": {}})", {}, "dev");
    struct Case {
        std::string name;
        std::string entry;
        std::optional<std::string> chosen;
    };
    // The numbers follow the order in the public file, "dev" then "prod". Choosing "No
    // environment" sends an empty optional and not an empty name.
    const std::vector<Case> cases{
        {"the selected one again", "env-item-0", "dev"},
        {"another", "env-item-1", "prod"},
        {"none", "env-item-none", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Harness harness(state);
        fail_test(harness);
        harness.frame();
        harness.click("env-picker");
        // Each choice appends its action, even when it names the environment that is already
        // selected. The picker does not compare.
        EXPECT_EQ(harness.click(c.entry), (std::vector<Action>{action::SelectEnv{c.chosen}}));
        EXPECT_EQ(harness.probe(c.entry), nullptr) << "the drop-down closed";
    }
    Harness harness(state);
    fail_test(harness);
    harness.frame();
    EXPECT_EQ(harness.require("env-edit").text, "Edit\u2026");
    EXPECT_EQ(harness.require("env-edit").hover, "Edit environments");
    EXPECT_EQ(harness.click("env-edit"), (std::vector<Action>{action::OpenEnvEditor{}}));
}

TEST(EnvPicker, LabelNamesTheCollectionFromTwoOn) {
    app::AppState state = two_collections();
    Harness harness(state);
    fail_test(harness);
    harness.frames(2);
    EXPECT_EQ(harness.require("env-label").text, "api environment:");
    EXPECT_EQ(harness.require("env-label").hover,
              "The collection of the active tab, or the one last clicked in the sidebar");

    // Works on a copy so that the first state stays as it is. With a single collection left there
    // is nothing to tell apart, so both the name in the label and the hover text go.
    app::AppState one = state;
    one.collections.pop_back();
    harness.set_state(one);
    harness.frames(2);
    EXPECT_EQ(harness.require("env-label").text, "Environment:");
    EXPECT_EQ(harness.require("env-label").hover, "");
}

TEST(EnvPicker, SitsAtTheRightEndOfTheBarReadingLabelComboEdit) {
    for (const float zoom : {1.0f, 2.0f}) {
        SCOPED_TRACE(zoom);
        const app::AppState state = two_collections();
        Harness harness(state, {.zoom = zoom, .own_atlas = zoom != 1.0f});
        fail_test(harness);
        harness.frames(3);
        const tk::Rect menu = harness.require("menu").rect;
        const tk::Rect label = harness.require("env-label").rect;
        const tk::Rect combo = harness.require("env-picker").rect;
        const tk::Rect edit = harness.require("env-edit").rect;
        const tk::Rect help = harness.require("menu-help").rect;
        // The width grows with the zoom: 150 at 1 and 300 at 2, within half a pixel.
        EXPECT_NEAR(combo.w, 150.0f * zoom, 0.5f);
        // These comparisons fix the order from left to right: Help, label, combo, edit. Only the
        // gap after Help has to be a real one; the others may touch.
        EXPECT_LT(help.right(), label.x);
        EXPECT_LE(label.right(), combo.x);
        EXPECT_LE(combo.right(), edit.x);
        EXPECT_LE(edit.right(), menu.right());
        // Together with the line before, this pins the button to the right end: it stays inside
        // the bar and less than 20 zoomed pixels from its edge.
        EXPECT_GT(edit.right(), menu.right() - 20.0f * zoom);
        for (const tk::Rect& r : {label, combo, edit}) {
            EXPECT_GE(r.y, menu.y);
            EXPECT_LE(r.bottom(), menu.bottom() + 0.5f);
            // All three share the middle line of the bar to within 1.5 pixels, although their
            // heights may differ.
            EXPECT_NEAR(r.y + r.h / 2.0f, menu.y + menu.h / 2.0f, 1.5f);
        }
    }
}

TEST(EnvPicker, PickerDecisions) {
    const app::AppState two = two_collections();
    // Asks the functions behind the picker directly, without drawing. The second collection is
    // passed in, so the label names "shop", whichever one is current.
    EXPECT_EQ(app::ui::picker_label(two, two.collections[1]),
              (app::ui::PickerLabel{"shop environment:", app::ui::picker_hover}));
    const app::AppState one = single({}, {}, std::nullopt);
    // With one collection the hover text is absent here, while the drawn label reports it as an
    // empty string.
    EXPECT_EQ(app::ui::picker_label(one, one.collections[0]),
              (app::ui::PickerLabel{"Environment:", std::nullopt}));
    EXPECT_EQ(app::ui::picker_face(one.collections[0]), "No environment");
}

// The secret test.

TEST(SecretTest, ChoosesTheTabsCollectionByWholePathComponents) {
    // One value for each kind the cases need: strings in "$shared" and in "dev", which can be
    // secret, and an object and an array, which cannot.
    const std::string_view priv = R"({
      "$shared": {"token": "t", "nested": {"a": 1}},
      "dev": {"password": "p", "roles": ["admin"]}
    })";
    const std::string_view pub = R"({"$shared": {"host": "h"}, "dev": {"host": "d"}})";
    // Opens one collection per root, all with the same two files and the same selection, so a case
    // differs only in its paths and in the name it asks for.
    const auto collections = [&](std::vector<std::filesystem::path> roots,
                                 std::optional<std::string> selected) {
        app::AppState state = empty_state();
        for (const auto& root : roots) {
            state.collections.push_back(make_collection({root, "c", {}, pub, priv}));
            state.collections.back().selected_env = selected;
        }
        return state;
    };
    // Without a file the tab keeps no origin, and the current collection is then asked instead.
    const auto tab = [](std::optional<std::filesystem::path> file) {
        app::Tab t;
        t.id = 7;
        if (file) t.origin = app::TabOrigin{*file, 0, std::nullopt};
        return t;
    };
    struct Case {
        std::string name;
        app::AppState state;
        app::Tab tab;
        std::string variable;
        bool secret;
    };
    // A string from the private file counts when it is in "$shared" or in the selected
    // environment, so "password" under "dev" is not secret while nothing is selected. A tab with a
    // file looks only at a collection that holds it, with no falling back to the current one.
    // "/srv/api2" begins with the text "/srv/api" but is a different folder, so it is not inside.
    const std::vector<Case> cases{
        {"selected environment's private value", collections({"/srv/api"}, "dev"), tab("/srv/api/a.http"),
         "password", true},
        {"private $shared under a selected environment", collections({"/srv/api"}, "dev"),
         tab("/srv/api/a.http"), "token", true},
        {"an array is never secret", collections({"/srv/api"}, "dev"), tab("/srv/api/a.http"), "roles",
         false},
        {"public only", collections({"/srv/api"}, "dev"), tab("/srv/api/a.http"), "host", false},
        {"none selected: private $shared string", collections({"/srv/api"}, std::nullopt),
         tab("/srv/api/sub/a.http"), "token", true},
        {"none selected: an object in $shared", collections({"/srv/api"}, std::nullopt),
         tab("/srv/api/a.http"), "nested", false},
        {"none selected: another environment's value", collections({"/srv/api"}, std::nullopt),
         tab("/srv/api/a.http"), "password", false},
        {"a file in no open collection, another one current", collections({"/srv/api"}, "dev"),
         tab("/srv/web/a.http"), "token", false},
        {"a longer folder name is not inside", collections({"/srv/api"}, "dev"), tab("/srv/api2/a.http"),
         "token", false},
        {"no origin: the current collection", collections({"/srv/api"}, "dev"), tab(std::nullopt), "password",
         true},
        {"no origin and no collection", collections({}, std::nullopt), tab(std::nullopt), "token", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(app::ui::variable_is_secret(c.state, c.tab, c.variable), c.secret);
    }

    // The first open collection that holds the file decides, even when a later one is deeper.
    app::AppState nested = empty_state();
    // Both roots hold /srv/api/a.http, but only the inner collection has a private file. With the
    // outer one first, "token" is not found as a secret.
    nested.collections.push_back(make_collection({"/srv", "outer", {}, pub, {}}));
    nested.collections.push_back(make_collection({"/srv/api", "inner", {}, pub, priv}));
    EXPECT_FALSE(app::ui::variable_is_secret(nested, tab("/srv/api/a.http"), "token"));
    // Only the order changes, and the answer changes with it.
    std::swap(nested.collections[0], nested.collections[1]);
    EXPECT_TRUE(app::ui::variable_is_secret(nested, tab("/srv/api/a.http"), "token"));
}

}  // namespace
}  // namespace tavelin::test_ui
