// The URL bar: the method menu, Send or Cancel, Save with its unsaved mark, the "…" menu, and the
// URL field's width.

#include "app/ui/request/url_bar.hpp"
#include "app/ui/widgets/method_color.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/ui/support/fixtures.hpp"
#include "tests/ui/support/fixtures_menus.hpp"
#include "tests/ui/ui_test.hpp"

namespace tavelin::test_ui {
namespace {

using app::Action;
using httpfile::Method;
namespace action = app::action;
namespace request = app::ui::request;

// One tab, active, with that method.
app::AppState tab_with(Method method) {
    // The method goes in through dispatch, the same route as a user's choice, so the tab holds
    // what the app would hold after a real SetMethod.
    app::AppState state = with_tabs(1);
    dispatch(state, action::SetMethod{state.tabs[0].id, std::move(method)});
    return state;
}

// The probe name ends in the active tab's id, so the state must have an active tab. The number
// also keeps it apart from the menu's entries, which are probed as "method-GET" and the like.
std::string method_probe(const app::AppState& state) {
    return "method-" + std::to_string(*state.active_tab);
}

TEST(UrlBar, MethodMenuOffersSevenAndAppendsOnlyAChange) {
    struct Case {
        std::string name;
        Method current;
        std::string face;
        std::string choice;
        // Stays nullopt when the current method is not one of the seven on offer, as with PURGE,
        // TRACE and CONNECT: the face shows it, but no entry is marked.
        std::optional<std::string> marked;  // the entry shown selected
        bool appends;
    };
    const std::vector<Case> cases{
        {"POST on GET", Method::Kind::Get, "GET", "POST", "GET", true},
        {"GET on GET appends nothing", Method::Kind::Get, "GET", "GET", "GET", false},
        {"DELETE on PATCH", Method::Kind::Patch, "PATCH", "DELETE", "PATCH", true},
        {"GET on a custom method", Method::custom("PURGE"), "PURGE", "GET", std::nullopt, true},
        {"OPTIONS on TRACE", Method::Kind::Trace, "TRACE", "OPTIONS", std::nullopt, true},
        {"HEAD on CONNECT", Method::Kind::Connect, "CONNECT", "HEAD", std::nullopt, true},
    };
    // A fresh harness for each case, so no menu left open or keyboard focus carries over from the
    // one before.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const app::AppState state = tab_with(c.current);
        const app::TabId id = *state.active_tab;
        Harness harness(state);
        fail_test(harness);
        harness.frame();
        const tk::Probe& face = harness.require(method_probe(state));
        EXPECT_EQ(face.text, c.face);
        EXPECT_NEAR(face.rect.w, 90.0f, 0.5f);
        // The face in the method's colour (the grey of other methods for TRACE, CONNECT and custom ones).
        EXPECT_EQ(harness.require(method_probe(state) + "-face").colour,
                  app::ui::widgets::method_color(c.face, false));
        // Opening the menu must append nothing. It also has to come before the loop below, which
        // looks for entries that are there only while the menu is open.
        EXPECT_EQ(harness.click(method_probe(state)), std::vector<Action>{});
        std::vector<std::string> offered;
        std::optional<std::string> marked;
        // All nine standard names are tried, two more than the menu should hold. An absent entry
        // gives a null probe and is skipped, so TRACE or CONNECT turning up would lengthen
        // `offered` and fail the comparison.
        for (const char* m :
             {"GET", "POST", "PUT", "PATCH", "DELETE", "HEAD", "OPTIONS", "TRACE", "CONNECT"}) {
            const tk::Probe* entry = harness.probe(std::string("method-") + m);
            if (entry == nullptr) continue;
            offered.push_back(entry->text);
            EXPECT_EQ(entry->colour, app::ui::widgets::method_color(m, false)) << m;
            if (entry->selected) marked = entry->text;
        }
        // The order here is the order of the loop's own list, so this checks which entries exist,
        // not where they stand in the menu.
        EXPECT_EQ(offered,
                  (std::vector<std::string>{"GET", "POST", "PUT", "PATCH", "DELETE", "HEAD", "OPTIONS"}));
        EXPECT_EQ(marked, c.marked);
        const std::vector<Action> expected =
            c.appends ? std::vector<Action>{action::SetMethod{id, *Method::parse(c.choice)}}
                      : std::vector<Action>{};
        // Choosing the current method is still a click on a real entry, but it yields no action:
        // GET on GET expects an empty list, POST on GET one SetMethod. The menu closes either way.
        EXPECT_EQ(harness.click("method-" + c.choice), expected);
        EXPECT_EQ(harness.probe("method-" + c.choice), nullptr) << "the menu closed";
    }
}

TEST(UrlBar, SendOrCancelByTheSendInFlight) {
    const app::AppState idle = *fixture("three_tabs");
    app::AppState busy = idle;
    start_send(busy, *busy.active_tab);
    // Stops the test if the helper did not put the tab in flight; the "in flight" case would
    // otherwise be checking an idle tab.
    ASSERT_TRUE(busy.find_tab(*busy.active_tab)->in_flight);
    app::AppState empty_url = with_tabs(1);
    // The URL is emptied explicitly, so the case does not depend on what with_tabs puts there.
    dispatch(empty_url, action::UrlEdited{empty_url.tabs[0].id, ""});
    struct Case {
        std::string name;
        // Points at one of the states above, which must outlive the loop. The harness is built
        // from the pointed-to state, so several cases can share one without copying it into the
        // table.
        const app::AppState* state;
        std::string button;
        std::string hover;
        tk::Rgb colour;
        Action expected;
    };
    // False picks the light palette. Send is expected in its strong colour and Cancel in the
    // normal one, so the colour tells the two apart as well as the text.
    const tk::Palette& p = tk::palette(false);
    const std::vector<Case> cases{
        {"idle", &idle, "send", "Send (Ctrl+Enter)", p.strong, action::Send{*idle.active_tab}},
        {"an empty URL still sends", &empty_url, "send", "Send (Ctrl+Enter)", p.strong,
         action::Send{*empty_url.active_tab}},
        {"in flight", &busy, "cancel", "Stop the request", p.normal, action::Cancel{*busy.active_tab}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Harness harness(*c.state);
        fail_test(harness);
        harness.frame();
        const tk::Probe& button = harness.require(c.button);
        // Checked for every row, so Send is enabled even with an empty URL; the bar does not hold
        // the request back itself.
        EXPECT_TRUE(button.enabled);
        EXPECT_EQ(button.text, c.button == "send" ? "Send" : "Cancel");
        EXPECT_EQ(button.hover, c.hover);
        EXPECT_EQ(button.colour, c.colour);
        // The two buttons replace each other: whichever one is shown, the other must have no probe
        // at all, not merely be disabled.
        EXPECT_EQ(harness.probe(c.button == "send" ? "cancel" : "send"), nullptr);
        EXPECT_EQ(harness.click(c.button), std::vector<Action>{c.expected});
    }
}

TEST(UrlBar, SaveShowsTheUnsavedMarkAndAlwaysSaves) {
    // The active tab of this state already has an unsaved field edit, which is why the last case
    // uses it as it stands and expects the mark. The tab without changes is tabs[0], and the other
    // two states select it first.
    const app::AppState clean = collection_two_tabs();
    app::AppState source_edit = clean;
    const app::TabId first = source_edit.tabs[0].id;
    dispatch(source_edit, action::SelectTab{first});
    const app::Tab& before = *source_edit.find_tab(first);
    // A comment: the source parses to the saved request, yet the text is not the saved text.
    dispatch(source_edit, action::SourceEdited{first, "# checked\n" + before.saved_source});
    // The tab is looked up anew, because `before` refers into the state that the dispatch has just
    // changed.
    const app::Tab& edited = *source_edit.find_tab(first);
    // With the request equal to the saved one and no parse error, only the differing source text
    // can account for the mark. If either check failed, the case would pass for another reason, so
    // the test stops here.
    ASSERT_TRUE(edited.request.same_content(edited.saved));
    ASSERT_FALSE(edited.source_error.has_value());
    app::AppState saved_tab = clean;
    dispatch(saved_tab, action::SelectTab{first});

    struct Case {
        std::string name;
        const app::AppState* state;
        std::string text;
    };
    const std::vector<Case> cases{
        {"a clean tab", &saved_tab, "Save"},
        {"a Source edit that parses to the saved request", &source_edit, "Save \u2022"},
        {"a field edit", &clean, "Save \u2022"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Harness harness(*c.state);
        fail_test(harness);
        harness.frame();
        const tk::Probe& save = harness.require("save");
        EXPECT_EQ(save.text, c.text);
        // The label function is called directly too, so the button and save_text cannot drift
        // apart.
        EXPECT_EQ(app::ui::request::save_text(*c.state->find_tab(*c.state->active_tab)), c.text);
        EXPECT_EQ(save.hover, "Save to the .http file (Ctrl+S)");
        // The clean tab expects the same Save action as the edited ones: the mark informs but does
        // not gate the button.
        EXPECT_EQ(harness.click("save"), (std::vector<Action>{action::Save{*c.state->active_tab}}));
    }
}

TEST(UrlBar, RequestMenu) {
    app::AppState follows = collection_two_tabs();
    app::AppState stays = follows;
    // One id serves both states, since `stays` is a copy of `follows` and the dispatch below
    // changes only a directive.
    const app::TabId id = *stays.active_tab;
    dispatch(stays, action::SetNoRedirect{id, true});
    ASSERT_TRUE(stays.find_tab(id)->request.directives.no_redirect);
    struct Case {
        std::string name;
        const app::AppState* state;
        std::string entry;
        std::vector<Action> expected;
        // The redirect tick leaves the menu open after a click, while the copy and rename entries
        // close it.
        bool stays_open;
    };
    const std::vector<Case> cases{
        {"copy as curl", &follows, "Copy as curl", {action::CopyAsCurl{id}}, false},
        {"copy as request text", &follows, "Copy as .http", {action::CopyAsHttp{id}}, false},
        {"rename", &follows, "request-rename", {follows.find_tab(id)->rename_prompt()}, false},
        {"untick: no redirects", &follows, "follow-redirects", {action::SetNoRedirect{id, true}}, true},
        {"tick: redirects again", &stays, "follow-redirects", {action::SetNoRedirect{id, false}}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Harness harness(*c.state);
        fail_test(harness);
        harness.frame();
        EXPECT_EQ(harness.require("request-menu").text, "\u2026");
        EXPECT_EQ(harness.require("request-menu").hover, "");
        // The entries have probes only once the menu is open, so this click comes before the
        // checks on them, and it must append nothing itself.
        EXPECT_EQ(harness.click("request-menu"), std::vector<Action>{});
        // The menu opens under its button, clear of the row.
        const tk::Rect button = harness.require("request-menu").rect;
        // y grows downwards, so the first entry's top has to lie at or below the button's bottom
        // edge. The next check keeps the menu from passing the button's right edge, with half a
        // pixel for rounding.
        EXPECT_GE(harness.require("Copy as curl").rect.y, button.bottom());
        EXPECT_LE(harness.require("follow-redirects").rect.right(), button.right() + 0.5f);
        // The tick and the directive are opposites: the entry says "follow", the request stores
        // no_redirect. With no_redirect false the entry is ticked, and clicking it sends
        // SetNoRedirect with true.
        EXPECT_EQ(harness.require("follow-redirects").selected,
                  !c.state->find_tab(id)->request.directives.no_redirect);
        EXPECT_EQ(harness.require("request-rename").text, "Rename\u2026");
        EXPECT_EQ(harness.click(c.entry), c.expected);
        EXPECT_EQ(harness.probe(c.entry) != nullptr, c.stays_open);
    }
}

std::string url_probe(const app::AppState& state) {
    return "url-" + std::to_string(*state.active_tab);
}

// Clicks into the URL field, then types `text` and presses Enter in one frame.
std::vector<Action> type_and_enter(Harness& harness, const app::AppState& state, std::string_view text,
                                   tk::Mods mods = {}) {
    // The click gives the field the keyboard; without it the typed text and Enter would not reach
    // it. Its actions are dropped, so callers compare only what the Enter frame returns.
    harness.click(url_probe(state));
    // Events are queued straight on the input, without a frame in between, so the key call below
    // delivers text and Enter together. Each char becomes one code point, so `text` must be ASCII.
    for (const char c : text) harness.toolkit().input().text_event(static_cast<char32_t>(c));
    return harness.key(tk::Key::Enter, mods);
}

TEST(UrlBar, UrlFieldEditsAndSendsOnEnter) {
    app::AppState typed = with_tabs(1);
    const app::TabId id = typed.tabs[0].id;
    dispatch(typed, action::UrlEdited{id, "https://x.test"});
    app::AppState empty = with_tabs(1);
    dispatch(empty, action::UrlEdited{empty.tabs[0].id, ""});
    app::AppState busy = typed;
    start_send(busy, id);
    struct Case {
        std::string name;
        const app::AppState* state;
        std::string typed;
        tk::Mods mods;
        // Order matters: with "/a" typed, UrlEdited comes before Send, so the edit is applied
        // before the request goes out.
        std::vector<Action> expected;
    };
    const std::vector<Case> cases{
        {"an edit and Enter in one frame",
         &typed,
         "/a",
         {},
         {action::UrlEdited{id, "https://x.test/a"}, action::Send{id}}},
        {"Enter alone", &typed, "", {}, {action::Send{id}}},
        {"Shift+Enter: modifiers are not looked at", &typed, "", {.shift = true}, {action::Send{id}}},
        {"Enter on an empty URL", &empty, "", {}, {action::Send{empty.tabs[0].id}}},
        {"Enter while in flight still asks", &busy, "", {}, {action::Send{id}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Harness harness(*c.state);
        fail_test(harness);
        harness.frame();
        EXPECT_EQ(harness.require(url_probe(*c.state)).text, c.state->tabs[0].request.url);
        EXPECT_EQ(type_and_enter(harness, *c.state, c.typed, c.mods), c.expected);
        // For this probe `selected` means that the field holds the keyboard.
        EXPECT_FALSE(harness.require(url_probe(*c.state)).selected) << "Enter left the field";
    }

    // Ctrl+Enter is the window's shortcut: one Send, and the field keeps the keyboard.
    {
        Harness harness(typed);
        fail_test(harness);
        harness.frame();
        // Exactly one Send: if both the field and the window's shortcut answered the key, the list
        // would hold two.
        EXPECT_EQ(type_and_enter(harness, typed, "", tk::ctrl), (std::vector<Action>{action::Send{id}}));
        EXPECT_TRUE(harness.require(url_probe(typed)).selected);
    }

    // Typing alone edits and sends nothing.
    Harness harness(typed);
    fail_test(harness);
    harness.frame();
    harness.click(url_probe(typed));
    EXPECT_EQ(harness.type("?q"), (std::vector<Action>{action::UrlEdited{id, "https://x.test?q"}}));
}

TEST(UrlBar, FocusRequestTakesTheKeyboardForOneFrame) {
    app::AppState state = with_tabs(2);
    dispatch(state, action::FocusUrl{});
    ASSERT_TRUE(state.focus_url);
    Harness harness(state);
    fail_test(harness);
    // The harness hands the actions back and leaves the state alone, so the flag stays set until
    // the test dispatches UrlFocused below.
    const std::vector<Action> first = harness.frame();
    EXPECT_EQ(first, (std::vector<Action>{action::UrlFocused{}}));
    EXPECT_TRUE(harness.require(url_probe(state)).selected);

    app::AppState settled = state;
    dispatch(settled, action::UrlFocused{});
    ASSERT_FALSE(settled.focus_url);
    harness.set_state(settled);
    // Once the flag is cleared, further frames must neither repeat UrlFocused nor drop the focus
    // the field already has.
    EXPECT_EQ(harness.frames(2), std::vector<Action>{});
    EXPECT_TRUE(harness.require(url_probe(state)).selected) << "the field keeps the keyboard";
    EXPECT_EQ(harness.require(url_probe(state)).kind, tk::ProbeKind::TextField);
}

TEST(UrlBar, UrlFieldWidthLeavesRoomForTheButtonsAndNeverShrinksBelowItsLeast) {
    struct Case {
        float available;
        float scale;
        float width;
    };
    // The rows fit max(available - 190 * scale, 120 * scale). At scale 1, 1000 gives 810, and 310
    // gives exactly the least width, 120. At scale 2, 400 leaves only 20, so the least width of
    // 240 wins.
    const std::vector<Case> cases{
        {1000.0f, 1.0f, 810.0f}, {310.0f, 1.0f, 120.0f},  {200.0f, 1.0f, 120.0f},
        {0.0f, 1.0f, 120.0f},    {1000.0f, 2.0f, 620.0f}, {400.0f, 2.0f, 240.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.available);
        EXPECT_EQ(request::url_field_width(c.available, c.scale), c.width);
    }
}

TEST(UrlBar, OneRowInOrder) {
    const app::AppState state = collection_two_tabs();
    for (const float width : {1280.0f, 560.0f}) {
        SCOPED_TRACE(width);
        Harness harness(state, {.width = width});
        fail_test(harness);
        harness.frames(2);
        // "cancel" stands here, not "send", because the fixture's active tab is in flight. The URL
        // field is left out of the list and checked on its own below.
        const std::vector<std::string> row{method_probe(state), "cancel", "save", "request-menu"};
        for (std::size_t i = 1; i < row.size(); ++i) {
            const tk::Rect a = harness.require(row[i - 1]).rect;
            const tk::Rect b = harness.require(row[i]).rect;
            // Strictly less, so neighbours may not even touch. The tops must then agree within
            // half a pixel, which shows that the narrow window does not wrap the row.
            EXPECT_LT(a.right(), b.x) << row[i - 1] << " " << row[i];
            EXPECT_NEAR(a.y, b.y, 0.5f);
        }
        // The field keeps at least its least width, between the method and the buttons.
        const tk::Rect field = harness.require(url_probe(state)).rect;
        EXPECT_GE(field.w, 120.0f - 0.5f);
        EXPECT_LT(harness.require(method_probe(state)).rect.right(), field.x);
        EXPECT_LT(field.right(), harness.require("cancel").rect.x);
    }
}

}  // namespace
}  // namespace tavelin::test_ui
