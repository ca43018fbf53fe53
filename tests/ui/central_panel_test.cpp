// The main window's frame and central area, drawn by the headless harness: the four panels,
// the welcome screen and when it shows, the orphaned notice, and the per-tab request editor.

#include "app/ui/central_panel.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "tests/ui/support/fixtures.hpp"
#include "tests/ui/ui_test.hpp"

namespace tavelin::test_ui {
namespace {

using app::Action;
namespace action = app::action;

// Welcome and the request editor exclude each other, so both are checked against the same flag. An
// active_tab that is set is not enough: the stale case has to show the welcome screen just like an
// empty one.
TEST(CentralPanel, WelcomeShowsExactlyWhenNoTabIsActive) {
    struct Case {
        std::string name;
        app::AppState state;
        bool welcome;
    };
    const std::vector<Case> cases{
        {"no tab", empty_state(), true},
        {"an active tab", with_tabs(2), false},
        {"a stale active tab", *fixture("stale_active_tab"), true},
        {"tabs but none active",
         [] {
             // Tabs exist here but active_tab is empty, which separates "no active tab" from "no
             // tabs": the number of tabs must not decide what is shown.
             app::AppState s = with_tabs(2);
             s.active_tab.reset();
             return s;
         }(),
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Harness harness(c.state);
        fail_test(harness);
        harness.frames(2);
        EXPECT_EQ(harness.probe("welcome-heading") != nullptr, c.welcome);
        EXPECT_EQ(harness.probe("request-editor") == nullptr, c.welcome);
        // The tab strip is there either way.
        EXPECT_NE(harness.probe("tabs"), nullptr);
    }
}

TEST(CentralPanel, WelcomeScreenTextsAndButtons) {
    const app::AppState state = empty_state();
    Harness harness(state);
    fail_test(harness);
    harness.frames(2);
    const tk::Rgb weak = tk::palette(false).weak;
    EXPECT_EQ(harness.require("welcome-heading").text, "tavelin");
    EXPECT_EQ(harness.require("welcome-tip").text,
              "Tip: paste a curl command into the URL bar to import it.");
    EXPECT_EQ(harness.require("welcome-tip").colour, weak);
    EXPECT_NE(harness.probe("Send HTTP requests and keep them as .http files."), nullptr);

    // One centred column, top to bottom.
    const tk::Probe& central = harness.require("central");
    // Listed in the order expected on screen. The description and the two buttons are looked up by
    // their visible text, so a change of wording has to be made here too.
    const char* order[] = {"welcome-heading", "Send HTTP requests and keep them as .http files.",
                           "New request (Ctrl+T)", "Open a collection folder\u2026", "welcome-tip"};
    float last_bottom = 0.0f;
    for (const char* name : order) {
        SCOPED_TRACE(name);
        const tk::Rect r = harness.require(name).rect;
        // Each item must start at or below the bottom of the previous one, so gaps are allowed and
        // overlaps are not. The next check compares horizontal centres, not left edges, because
        // the items differ in width, and allows one unit for rounding.
        EXPECT_GE(r.y, last_bottom);
        last_bottom = r.bottom();
        EXPECT_NEAR(r.x + r.w / 2.0f, central.rect.x + central.rect.w / 2.0f, 1.0f);
    }

    EXPECT_EQ(harness.click("New request (Ctrl+T)"), (std::vector<Action>{action::NewTab{}}));
    EXPECT_EQ(harness.click("Open a collection folder\u2026"),
              (std::vector<Action>{action::PickCollection{}}));
}

TEST(CentralPanel, OrphanedNoticeInTheWarningColour) {
    struct Case {
        std::string name;
        bool orphaned;
        app::Theme theme;
    };
    const std::vector<Case> cases{
        {"orphaned, light", true, app::Theme::Light},
        {"orphaned, dark", true, app::Theme::Dark},
        {"in its file", false, app::Theme::Light},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        app::AppState state = with_tabs(2);
        // with_tabs(2) makes the second tab active, so the flag has to be set on index 1 for the
        // notice to be drawn.
        state.tabs[1].orphaned = c.orphaned;
        Harness harness(state, {.theme = c.theme});
        fail_test(harness);
        harness.frames(2);
        const tk::Probe* notice = harness.probe("orphaned-notice");
        // The notice must be absent as well as present at the right times. Its colour is then
        // compared with the palette of the case's own theme, which catches a colour fixed for
        // light or dark.
        ASSERT_EQ(notice != nullptr, c.orphaned);
        if (notice == nullptr) continue;
        EXPECT_EQ(notice->text, app::ui::orphaned_notice);
        EXPECT_EQ(notice->colour, tk::palette(c.theme == app::Theme::Dark).warning);
        EXPECT_LT(notice->rect.bottom(), harness.require("request-editor").rect.y);
    }
}

TEST(CentralPanel, OneTabsEditorResizedLeavesAnotherAtItsDefault) {
    const app::AppState first = with_tabs(2);  // the second tab is active
    app::AppState second = first;
    // The same tabs with the first one active. Swapping the two states in one harness switches
    // tabs while the sizes from earlier drags are kept.
    second.active_tab = first.tabs[0].id;

    Harness harness(first);
    fail_test(harness);
    harness.frames(2);
    EXPECT_FLOAT_EQ(harness.require("request-editor").rect.h, 250.0f);
    // Dragging down by 60 takes the default 250 to 310. That height belongs to the second tab: the
    // first still opens at 250, and coming back must give 310 again, not the default.
    harness.drag("request-editor-resize", 0.0f, 60.0f);
    harness.frames(2);
    EXPECT_NEAR(harness.require("request-editor").rect.h, 310.0f, 1.0f);

    harness.set_state(second);
    harness.frames(2);
    EXPECT_FLOAT_EQ(harness.require("request-editor").rect.h, 250.0f);

    harness.set_state(first);
    harness.frames(2);
    EXPECT_NEAR(harness.require("request-editor").rect.h, 310.0f, 1.0f);

    // Not below its minimum of 80.
    harness.drag("request-editor-resize", 0.0f, -400.0f);
    harness.frames(2);
    EXPECT_FLOAT_EQ(harness.require("request-editor").rect.h, 80.0f);
}

TEST(CentralPanel, FourPanelsShareTheWindow) {
    const app::AppState state = with_tabs(1);
    Harness harness(state);
    fail_test(harness);
    harness.frames(2);
    const tk::Rect menu = harness.require("menu").rect;
    const tk::Rect status = harness.require("status").rect;
    const tk::Rect sidebar = harness.require("sidebar").rect;
    const tk::Rect central = harness.require("central").rect;
    // Comparing with the menu's own height pins its position and full width while leaving the
    // height to the font and padding; a lower bound follows separately.
    EXPECT_EQ(menu, (tk::Rect{0.0f, 0.0f, 1280.0f, menu.h}));
    EXPECT_GE(menu.h, 20.0f);
    EXPECT_EQ(status.w, 1280.0f);
    EXPECT_EQ(status.bottom(), 820.0f);
    EXPECT_GE(status.h, 20.0f);
    // The sidebar fills exactly the space between the menu and the status bar, and the central
    // panel must match its top and height. The central panel starts strictly to the right of it,
    // so a gap between them is expected.
    EXPECT_EQ(sidebar, (tk::Rect{0.0f, menu.bottom(), 250.0f, status.y - menu.bottom()}));
    EXPECT_GT(central.x, sidebar.right());
    EXPECT_EQ(central.right(), 1280.0f);
    EXPECT_EQ(central.y, sidebar.y);
    EXPECT_EQ(central.h, sidebar.h);

    // The sidebar's edge drags, not below 96.
    harness.drag("sidebar-resize", 50.0f, 0.0f);
    harness.frames(2);
    EXPECT_NEAR(harness.require("sidebar").rect.w, 300.0f, 1.0f);
    // The sidebar is about 300 wide after the first drag, so this one would make it roughly -100
    // and has to stop at 96.
    harness.drag("sidebar-resize", -400.0f, 0.0f);
    harness.frames(2);
    EXPECT_FLOAT_EQ(harness.require("sidebar").rect.w, 96.0f);
}

TEST(CentralPanel, ActiveTabIsTheFirstWithTheId) {
    app::AppState state = with_tabs(3);
    state.tabs[2].id = state.tabs[0].id;  // two tabs with one id: the first wins
    state.active_tab = state.tabs[0].id;
    // Compares addresses, not contents, as that alone tells which of the two tabs with the same id
    // was found. The result points into state.tabs, so it is valid only until that vector
    // reallocates or the element is removed.
    EXPECT_EQ(app::ui::active_tab(state), &state.tabs[0]);
    // An id that no tab has gives nullptr, the same as no active tab, so callers need a single
    // null check for both.
    state.active_tab = 12345;
    EXPECT_EQ(app::ui::active_tab(state), nullptr);
    state.active_tab.reset();
    EXPECT_EQ(app::ui::active_tab(state), nullptr);
}

}  // namespace
}  // namespace tavelin::test_ui
