// The tab bar: labels with their markers, the gestures on a tab, its context menu, "×" and "+".

#include "app/ui/tab_bar.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/ui/support/fixtures.hpp"
#include "tests/ui/support/fixtures_menus.hpp"
#include "tests/ui/ui_test.hpp"

namespace tavelin::test_ui {
namespace {

using app::Action;
namespace action = app::action;

// Tabs are addressed by id and not by label, as labels can repeat and change with their markers.
std::string tab_probe(app::TabId id) {
    return "tab-" + std::to_string(id);
}

// The fixture's second tab comes both dirty and in flight, and each case takes away what it does
// not want. The label is checked twice: as the function returns it, and as the tab bar draws it.
TEST(TabBar, LabelsCarryTheirMarkersBulletFirst) {
    const app::AppState state = collection_two_tabs();
    struct Case {
        std::string name;
        bool dirty;
        bool in_flight;
        std::string label;
    };
    const std::vector<Case> cases{
        {"clean and idle", false, false, "Create user"},
        {"dirty", true, false, "Create user \u2022"},
        {"in flight", false, true, "Create user \u23F3"},
        {"dirty and in flight", true, true, "Create user \u2022 \u23F3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh copy per case, since the resets below would otherwise carry over. It is declared
        // before the harness, which keeps a pointer to it.
        app::AppState s = state;
        app::Tab& tab = s.tabs[1];
        // Making the request equal to its saved version is what makes the tab clean.
        if (!c.dirty) tab.request = tab.saved;
        if (!c.in_flight) tab.in_flight.reset();
        EXPECT_EQ(app::ui::tab_label(tab), c.label);
        Harness harness(s);
        fail_test(harness);
        harness.frames(2);
        EXPECT_EQ(harness.require(tab_probe(tab.id)).text, c.label);
    }
}

TEST(TabBar, RowOrderSelectionAndHoverTexts) {
    app::AppState state = collection_two_tabs();
    dispatch(state, action::NewTab{});
    // A new tab becomes the active one, so its id is read here, before the next action selects the
    // first tab again.
    const app::TabId made = *state.active_tab;
    dispatch(state, action::SelectTab{state.tabs[0].id});
    // Created after the last dispatch, because the harness compares the state with a copy taken
    // now.
    Harness harness(state);
    fail_test(harness);
    harness.frames(2);
    // These references point into the last frame's probes and hold only because no further frame
    // runs in this test.
    const tk::Probe& first = harness.require(tab_probe(state.tabs[0].id));
    const tk::Probe& second = harness.require(tab_probe(state.tabs[1].id));
    const tk::Probe& third = harness.require(tab_probe(made));
    const tk::Probe& plus = harness.require("tab-new");
    EXPECT_EQ(first.text, "orders");
    EXPECT_TRUE(first.selected);
    EXPECT_FALSE(second.selected);
    EXPECT_FALSE(third.selected);
    // Strict comparisons: neighbours must not touch, and "+" comes after the last tab.
    EXPECT_LT(first.rect.right(), second.rect.x);
    EXPECT_LT(second.rect.right(), third.rect.x);
    EXPECT_LT(third.rect.right(), plus.rect.x);
    // The "×" sits right after its tab, on the same row.
    const tk::Probe& close = harness.require("tab-close-" + std::to_string(made));
    EXPECT_EQ(close.text, "\u00D7");
    EXPECT_EQ(close.hover, "Close (Ctrl+W)");
    // Half a pixel of tolerance leaves room for rounding of positions.
    EXPECT_GE(close.rect.x, third.rect.right() - 0.5f);
    EXPECT_GE(close.rect.y, third.rect.y);
    EXPECT_LE(close.rect.bottom(), third.rect.bottom() + 0.5f);
    EXPECT_EQ(plus.text, "+");
    EXPECT_EQ(plus.hover, "New tab (Ctrl+T)");
    EXPECT_NEAR(plus.rect.h, third.rect.h, 0.5f) << "a normal button, as tall as the tabs";
    // A tab from a file shows its full path; a new one has no hover text.
    EXPECT_EQ(first.hover, "/home/user/api/orders.http");
    EXPECT_EQ(third.hover, "");
    // Every tab on one row, above the strip's own scroll bar room.
    const tk::Rect strip = harness.require("tabs").rect;
    for (const tk::Probe* p : {&first, &second, &third, &plus}) {
        EXPECT_NEAR(p->rect.y, first.rect.y, 0.5f);
        EXPECT_GE(p->rect.y, strip.y);
        EXPECT_LE(p->rect.bottom(), strip.bottom() - 8.0f);
    }
}

// The harness returns actions without applying them, so the first tab stays inactive through every
// gesture, including both halves of the double click. Expected lists are compared in full, so an
// extra action or another order fails.
TEST(TabBar, GesturesOnATab) {
    const app::AppState state = collection_two_tabs();
    const app::TabId inactive = state.tabs[0].id;
    const app::TabId active = state.tabs[1].id;
    // Taken from the first tab, the one that is inactive here and gets the double click.
    const Action rename = state.tabs[0].rename_prompt();
    struct Case {
        std::string name;
        std::string probe;
        enum { Click, Double, Middle } gesture;
        std::vector<Action> expected;
    };
    // Clicking the tab that is already active still sends SelectTab, and clicking "×" sends
    // CloseTab without a SelectTab before it.
    const std::vector<Case> cases{
        {"click on the active tab", tab_probe(active), Case::Click, {action::SelectTab{active}}},
        {"click on another tab", tab_probe(inactive), Case::Click, {action::SelectTab{inactive}}},
        {"double click: each release selects, the second then renames",
         tab_probe(inactive),
         Case::Double,
         {action::SelectTab{inactive}, action::SelectTab{inactive}, rename}},
        {"middle click closes", tab_probe(inactive), Case::Middle, {action::CloseTab{inactive}}},
        {"\u00D7 on an inactive tab only closes it",
         "tab-close-" + std::to_string(inactive),
         Case::Click,
         {action::CloseTab{inactive}}},
        {"+ opens a tab", "tab-new", Case::Click, {action::NewTab{}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new harness for each case, so that no hover, pointer position or click timing is left
        // from the one before.
        Harness harness(state);
        fail_test(harness);
        harness.frame();
        const std::vector<Action> got = c.gesture == Case::Double ? harness.double_click(c.probe)
                                        : c.gesture == Case::Middle
                                            ? harness.click(c.probe, MouseButton::Middle)
                                            : harness.click(c.probe);
        EXPECT_EQ(got, c.expected);
    }
    // The rename prompt starts with the request's name.
    const auto* prompt = std::get_if<action::ShowDialog>(&rename);
    // ASSERT and not EXPECT, since the next line dereferences the pointer and the test has to stop
    // here if it is null.
    ASSERT_NE(prompt, nullptr);
    const auto* p = std::get_if<app::dialog::Prompt>(&*prompt->dialog);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->prompt.title, "Rename request");
    EXPECT_EQ(p->prompt.value, "orders");
}

// Opens the menu with a secondary click and picks an entry with a primary one. Each case checks
// three things: opening sends nothing, the entry sends exactly its action, and the menu is gone
// afterwards.
TEST(TabBar, ContextMenuEntries) {
    const app::AppState three = with_tabs(3);
    const app::AppState one = with_tabs(1);
    const app::TabId middle = three.tabs[1].id;
    const std::vector<app::TabId> all{three.tabs[0].id, three.tabs[1].id, three.tabs[2].id};
    struct Case {
        std::string name;
        // A pointer to one of the two states above, which outlive every harness made in the loop.
        const app::AppState* state;
        app::TabId tab;
        std::string entry;
        std::vector<Action> expected;
    };
    // For the middle tab of three, "close others" lists the first and the third, and "close all"
    // lists all three. With a single tab "close others" still sends its action, with nothing in
    // the list.
    const std::vector<Case> cases{
        {"rename", &three, middle, "tab-menu-rename", {three.tabs[1].rename_prompt()}},
        {"close", &three, middle, "tab-menu-close", {action::CloseTab{middle}}},
        {"close others, in tab order",
         &three,
         middle,
         "tab-menu-close-others",
         {action::CloseTabs{{all[0], all[2]}}}},
        {"close all, this one included", &three, middle, "tab-menu-close-all", {action::CloseTabs{all}}},
        {"the only tab: close others with an empty list",
         &one,
         one.tabs[0].id,
         "tab-menu-close-others",
         {action::CloseTabs{{}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Harness harness(*c.state);
        fail_test(harness);
        harness.frame();
        // The open menu is the toolkit's own memory and not part of the application state, so no
        // action is expected.
        EXPECT_EQ(harness.click(tab_probe(c.tab), MouseButton::Secondary), std::vector<Action>{});
        EXPECT_EQ(harness.require("tab-menu-rename").text, "Rename\u2026");
        EXPECT_EQ(harness.click(c.entry), c.expected);
        // Looks at the last frame that click() ran after the release, so the menu must have closed
        // by then without further frames.
        EXPECT_EQ(harness.probe(c.entry), nullptr) << "the menu closed";
    }
}

// Two tabs with the same label must not be confused by the toolkit, which could happen if widgets
// were identified by their text. Each click has to give the id of the tab that was hit.
TEST(TabBar, RepeatedTitlesAreTabsOfTheirOwn) {
    app::AppState state = with_tabs(2);
    // Copies the second tab's URL to the first, which is what makes the titles equal.
    dispatch(state, action::UrlEdited{state.tabs[0].id, state.tabs[1].request.url});
    // The rest of the test means nothing unless the titles really match, so it stops here if they
    // do not.
    ASSERT_EQ(state.tabs[0].title(), state.tabs[1].title());
    Harness harness(state);
    fail_test(harness);
    harness.frame();
    EXPECT_EQ(harness.click(tab_probe(state.tabs[0].id)),
              (std::vector<Action>{action::SelectTab{state.tabs[0].id}}));
    EXPECT_EQ(harness.click(tab_probe(state.tabs[1].id)),
              (std::vector<Action>{action::SelectTab{state.tabs[1].id}}));
    // The menu must belong to the tab it was opened on: closing from it names the first tab's id,
    // not that of its namesake.
    harness.click(tab_probe(state.tabs[0].id), MouseButton::Secondary);
    EXPECT_EQ(harness.click("tab-menu-close"), (std::vector<Action>{action::CloseTab{state.tabs[0].id}}));
}

// Counts what is drawn in the strip instead of naming what should be absent, so any unexpected
// widget there fails the test.
TEST(TabBar, NoTabOnlyThePlus) {
    const app::AppState state = empty_state();
    Harness harness(state);
    fail_test(harness);
    harness.frames(2);
    int in_strip = 0;
    const tk::Rect strip = harness.require("tabs").rect;
    for (const tk::Probe& p : harness.probes()) {
        // Panels are left out of the count. The corner is tested one pixel inwards, so a widget
        // that only touches the strip's edge from outside, on the right or below, is not counted.
        if (p.kind != tk::ProbeKind::Panel && strip.contains(p.rect.x + 1.0f, p.rect.y + 1.0f)) ++in_strip;
    }
    EXPECT_EQ(in_strip, 1);
    // The count alone does not tell which widget was found; this shows that "+" is there and works
    // without any tab.
    EXPECT_EQ(harness.click("tab-new"), (std::vector<Action>{action::NewTab{}}));
}

}  // namespace
}  // namespace tavelin::test_ui
