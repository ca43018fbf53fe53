// The frame of everything that floats: the modal dialog layer with its Escape and click outside,
// the tool windows with one SetWindows, the environment editor's title and closing, quick open's
// place.

#include "app/ui/windows/windows.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/ui/support/fixtures.hpp"
#include "tests/ui/support/fixtures_sidebar.hpp"
#include "tests/ui/ui_test.hpp"

namespace tavelin::test_ui {
namespace {

using app::Action;
namespace action = app::action;
namespace windows = app::ui::windows;

// Showing no dialog is how a dialog closes: the action that opens one in with_dialog, with an
// empty optional, is what Escape and a click outside have to append.
const Action close_dialog = action::ShowDialog{std::nullopt};

// Takes the state by value, so the caller's stays as it was and one base can serve several cases.
// The dialog goes in through dispatch, not by setting a field, so the state is what the real
// action leaves behind.
app::AppState with_dialog(app::AppState state, app::Dialog dialog) {
    dispatch(state, action::ShowDialog{std::move(dialog)});
    return state;
}

struct DialogCase {
    std::string name;
    app::AppState state;
    // Whether Escape and a click outside are expected to append close_dialog; when false, the
    // tests expect no action at all.
    bool dismissable;
};

std::vector<DialogCase> dialog_cases() {
    const app::AppState tabs = with_tabs(2);
    // The conflict, close tab and prompt cases name a tab by id, so the id is read from the same
    // state they are shown on. An id from another with_tabs call need not match.
    const app::TabId tab = tabs.tabs[0].id;
    app::FolderAuthEdit edit{"/home/user/api", folder::folder_auth_mode::Inherit{}};
    return {
        {"conflict", with_dialog(tabs, app::dialog::Conflict{tab, "/home/user/api/users.http"}), false},
        {"quit", with_dialog(tabs, app::dialog::ConfirmQuit{}), true},
        {"close tab", with_dialog(tabs, app::dialog::ConfirmCloseTab{tab}), true},
        {"prompt",
         with_dialog(
             tabs, app::dialog::Prompt{app::Prompt{app::prompt_kind::RenameTab{tab}, "Rename request", "x"}}),
         true},
        {"import summary", with_dialog(tabs, app::dialog::ImportSummary{"/home/user/out", 2, {}}), true},
        {"folder auth", with_dialog(sidebar_tree(), app::dialog::FolderAuth{edit}), true},
        {"consolidation", dialog_consolidate(), true},
    };
}

TEST(WindowFrame, EscapeClosesEveryDialogButAConflictOnce) {
    for (const DialogCase& c : dialog_cases()) {
        SCOPED_TRACE(c.name);
        Harness harness(c.state);
        fail_test(harness);
        harness.frames(2);
        ASSERT_NE(harness.probe("tavelin-dialog"), nullptr);
        const std::vector<Action> expected =
            c.dismissable ? std::vector<Action>{close_dialog} : std::vector<Action>{};
        // The harness hands back the appended actions and does not apply them. The dialog is
        // therefore still in the state after the first Escape, which is why the second one gives
        // the same single action and the probe below still finds the dialog.
        EXPECT_EQ(harness.key(tk::Key::Escape), expected);
        EXPECT_EQ(harness.key(tk::Key::Escape, {.shift = true}), expected) << "Shift does not matter";
        EXPECT_TRUE(harness.key(tk::Key::Escape, tk::ctrl).empty()) << "Ctrl+Escape is not ours";
        EXPECT_NE(harness.probe("tavelin-dialog"), nullptr) << "the state decides when it goes";
    }
}

TEST(WindowFrame, AClickOutsideClosesEveryDialogButAConflict) {
    for (const DialogCase& c : dialog_cases()) {
        SCOPED_TRACE(c.name);
        Harness harness(c.state);
        fail_test(harness);
        harness.frames(2);
        const tk::Rect dialog = harness.require("tavelin-dialog").rect;
        const tk::Rect status = harness.require("status").rect;
        // Guards the click below: if a dialog grew over the middle of the status bar, the click
        // would land inside it, and the conflict case would pass without testing anything.
        ASSERT_FALSE(dialog.contains(status.x + status.w / 2.0f, status.y + status.h / 2.0f));
        EXPECT_EQ(harness.click("status"),
                  c.dismissable ? std::vector<Action>{close_dialog} : std::vector<Action>{});
        EXPECT_TRUE(harness.click("dialog-heading").empty()) << "a click inside is the dialog's";
    }
}

// While its list is open, the combo box takes Escape and clicks outside before the dialog does.
// The steps build on each other in one harness, so their order matters.
TEST(WindowFrame, EscapeWithAnOpenComboBoxOfTheDialogKeepsIt) {
    const app::AppState state = dialog_consolidate();
    Harness harness(state);
    fail_test(harness);
    harness.frames(2);
    EXPECT_TRUE(harness.click("consolidate-target").empty());
    ASSERT_NE(harness.probe("consolidate-choice-0"), nullptr) << "the combo box is open";
    EXPECT_TRUE(harness.key(tk::Key::Escape).empty());
    EXPECT_TRUE(harness.click("status").empty()) << "a click outside while the combo box shows";
    EXPECT_TRUE(harness.click("consolidate-choice-0").empty()) << "the current target, picked again";
    EXPECT_EQ(harness.probe("consolidate-choice-0"), nullptr);
    // With the list gone, the same key closes the dialog. This shows that the empty results above
    // came from the open list, not from a dialog that ignores Escape.
    EXPECT_EQ(harness.key(tk::Key::Escape), (std::vector<Action>{close_dialog}));
}

TEST(WindowFrame, TheDialogIsCentredAndAtLeast460PointsWide) {
    const app::AppState state = with_dialog(with_tabs(1), app::dialog::ConfirmQuit{});
    for (const float zoom : {1.0f, 1.5f}) {
        SCOPED_TRACE(zoom);
        Harness harness(state, {.zoom = zoom, .own_atlas = zoom != 1.0f});
        fail_test(harness);
        harness.frames(3);
        const tk::Rect dialog = harness.require("tavelin-dialog").rect;
        // The minimum width grows with the zoom: 460 at 1.0 and 690 at 1.5. The expected centre
        // below does not, since the window keeps its size: 640 and 410 are the middle of 1280 by
        // 820.
        EXPECT_GE(dialog.w, 460.0f * zoom);
        EXPECT_NEAR(dialog.x + dialog.w / 2.0f, 640.0f, 1.0f);
        EXPECT_NEAR(dialog.y + dialog.h / 2.0f, 410.0f, 1.0f);
        EXPECT_EQ(harness.click("sidebar-open"), (std::vector<Action>{close_dialog}))
            << "the click closes the dialog and reaches nothing behind it";
    }
    // Once the state has no dialog, nothing of it is left to block the window.
    const app::AppState closed = with_tabs(1);
    Harness harness(state);
    harness.frames(2);
    harness.set_state(closed);
    harness.frames(2);
    EXPECT_EQ(harness.probe("tavelin-dialog"), nullptr);
    // The counterpart of the click in the loop: the same button now gives its own action, so no
    // leftover layer swallows the click.
    EXPECT_EQ(harness.click("sidebar-open"), (std::vector<Action>{action::PickCollection{}}));
}

TEST(WindowFrame, ClosingAToolWindowAppendsOneSetWindowsWithOnlyItsFlag) {
    app::AppState state = with_tabs(1);
    // SetWindows carries all four flags, not just the changed one. With all of them open at the
    // start, an action that dropped another window's flag would show up as a mismatch.
    state.windows = app::Windows{.history = true, .cookies = true, .settings = true, .about = true};
    struct Case {
        std::string probe;
        app::Windows expected;
    };
    const std::vector<Case> cases{
        {"history-window-close", {.history = false, .cookies = true, .settings = true, .about = true}},
        {"cookies-window-close", {.history = true, .cookies = false, .settings = true, .about = true}},
    };
    // The settings and about windows fit their bodies, drawn elsewhere; their frame is the same.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.probe);
        Harness harness(state, {.width = 1600.0f, .height = 1000.0f});
        fail_test(harness);
        EXPECT_TRUE(harness.frames(3).empty()) << "open windows alone append nothing";
        // Each window to the front first, so that the button is not under another one.
        const std::string window = c.probe.substr(0, c.probe.size() - 6);
        harness.click(window);
        EXPECT_EQ(harness.click(c.probe), (std::vector<Action>{action::SetWindows{c.expected}}));
    }
}

TEST(WindowFrame, WindowsAppearingWithADialogStayBehindIt) {
    app::AppState state = with_dialog(sidebar_tree(), app::dialog::ConfirmQuit{});
    state.windows = app::Windows{.history = true, .cookies = true, .settings = true, .about = true};
    state.env_editor = app::EnvEditor{"/home/user/api", {}, "$shared", {}, false};
    Harness harness(state);
    fail_test(harness);
    EXPECT_TRUE(harness.frames(3).empty());
    EXPECT_NE(harness.probe("tavelin-dialog"), nullptr);
    EXPECT_NE(harness.probe("env-editor"), nullptr);
    // Without the dialog this button appends EnvEditorClose, as the editor's own test shows; here
    // the dialog's layer takes the click first.
    EXPECT_EQ(harness.click("env-editor-close"), (std::vector<Action>{close_dialog}))
        << "a click on a window behind the dialog is a click outside it";
}

TEST(WindowFrame, ToolWindowsSizes) {
    app::AppState state = with_tabs(1);
    state.windows = app::Windows{.history = true, .cookies = true, .settings = false, .about = false};
    Harness harness(state);
    fail_test(harness);
    harness.frames(3);
    EXPECT_NEAR(harness.require("history-window").rect.w, 620.0f, 0.5f);
    EXPECT_NEAR(harness.require("history-window").rect.h, 420.0f, 0.5f);
    EXPECT_NEAR(harness.require("cookies-window").rect.w, 560.0f, 0.5f);
    EXPECT_NEAR(harness.require("cookies-window").rect.h, 300.0f, 0.5f);
}

TEST(WindowFrame, EnvironmentEditorTitleAndClosing) {
    struct Case {
        // The title uses the last named part of the root. A trailing slash must not empty it,
        // though path::filename() gives nothing for "/home/user/api/"; the bare "/" has no name,
        // so only the prefix with its space remains. The lone byte E9 is not valid UTF-8 and comes
        // out as U+FFFD.
        std::filesystem::path root;
        bool dirty;
        std::string title;
    };
    const std::vector<Case> cases{
        {"/home/user/api", true, "Environments: api \u2022"},
        {"/home/user/api", false, "Environments: api"},
        {"/home/user/api/", false, "Environments: api"},
        {"/", false, "Environments: "},
        {"/srv/caf\xE9", true, "Environments: caf\uFFFD \u2022"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        EXPECT_EQ(windows::env_editor_title(app::EnvEditor{c.root, {}, "$shared", {}, c.dirty}), c.title);
    }
    app::AppState state = sidebar_tree();
    state.env_editor = app::EnvEditor{"/home/user/api", {}, "$shared", {}, true};
    Harness harness(state);
    fail_test(harness);
    EXPECT_TRUE(harness.frames(3).empty());
    ASSERT_NE(harness.probe("env-editor"), nullptr);
    // Kept from the frames with the dirty title, to be compared exactly once the mark has gone.
    const tk::Rect before = harness.require("env-editor").rect;
    EXPECT_NEAR(before.w, 640.0f, 0.5f);
    EXPECT_NEAR(before.h, 380.0f, 0.5f);
    // A title that changes keeps the window where it was: its id stays.
    app::AppState clean = state;
    clean.env_editor->dirty = false;
    harness.set_state(clean);
    harness.frames(2);
    EXPECT_EQ(harness.require("env-editor").rect, before);
    EXPECT_EQ(harness.click("env-editor-close"), (std::vector<Action>{action::EnvEditorClose{}}));
}

TEST(WindowFrame, QuickOpenIsFixedAtTheTopCentre) {
    // With a collection open: without one, quick open closes itself and draws nothing.
    const app::AppState state = *fixture("quick_open_requests");
    Harness harness(state);
    fail_test(harness);
    harness.frames(2);
    const tk::Rect window = harness.require("quick-open-window").rect;
    // Centred across the 1280 wide window: 380 plus half of 520 is 640. The top stays at 60,
    // whatever the height of the window's contents.
    EXPECT_EQ(window, (tk::Rect{380.0f, 60.0f, 520.0f, 360.0f}));
}

TEST(WindowFrame, TheCookieJarOfTheCurrentCollection) {
    app::AppState state = sidebar_tree();
    // Has to come before the jars are added: a lookup with no entry gives null, and the caller
    // must be ready for that.
    EXPECT_EQ(windows::shown_cookie_jar(state), nullptr) << "never made";
    state.cookie_jars[app::JarKey{"/home/user/api"}] = {};
    state.cookie_jars[app::JarKey{}] = {};
    // Both jars exist here, so this also shows that the open collection's jar wins over the one
    // with the empty key. Comparing addresses proves that the result points into the state and is
    // not a copy.
    EXPECT_EQ(windows::shown_cookie_jar(state), &state.cookie_jars.at(app::JarKey{"/home/user/api"}));
    app::AppState outside = empty_state();
    outside.cookie_jars[app::JarKey{}] = {};
    // With no collection open, the jar under the empty key is the one shown.
    EXPECT_EQ(windows::shown_cookie_jar(outside), &outside.cookie_jars.at(app::JarKey{}));
}

}  // namespace
}  // namespace tavelin::test_ui
