// The history window's texts and colours, and its rows drawn by the harness.

#include "app/ui/windows/history_text.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/ui/windows/cookies.hpp"
#include "app/ui/windows/history.hpp"
#include "tests/ui/support/fixtures.hpp"
#include "tests/ui/support/fixtures_tools.hpp"
#include "tests/ui/ui_test.hpp"

namespace tavelin::test_ui {
namespace {

namespace w = app::ui::windows;

// Checks the history window's text and colour helpers by themselves, then the history and cookies
// windows as the harness draws them. The drawn tests reuse helpers such as status_colour for their
// expected values, so the tables for those helpers are what fixes the real results. Row ids in
// both windows end in the entry's index in the state, and the actions for restoring or deleting
// carry that same index.
TEST(HistoryWindow, TimeTextIsUtcToTheMinute) {
    struct Case {
        std::string name;
        std::uint64_t at;
        std::string text;
    };
    // Times are seconds since 1970, and the seconds within a minute are cut off, not rounded:
    // 1'709'251'199 is 23:59:59 on a leap day and shows as 23:59, while one second more gives the
    // next month.
    const std::vector<Case> cases{
        {"epoch", 0, "1970-01-01 00:00"},
        {"last second of a month", 1'709'251'199, "2024-02-29 23:59"},
        {"next day", 1'709'251'200, "2024-03-01 00:00"},
        {"year end", 1'704'067'199, "2023-12-31 23:59"},
        // Past the clock's range: drawn, not a crash.
        {"far future", UINT64_MAX, w::history_time_text(UINT64_MAX)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(w::history_time_text(c.at), c.text);
    }
    const std::string far = w::history_time_text(UINT64_MAX);
    // Sixteen characters are ten for the date, one space and five for the time, so even an extreme
    // value fits the usual column.
    EXPECT_EQ(far.size(), 16U);
    // A signed 64-bit count of nanoseconds from 1970 ends in the year 2262, and later times are
    // held at that end.
    EXPECT_EQ(far.substr(0, 4), "2262");
    // Far smaller than UINT64_MAX but also past the end, so both give the same text.
    EXPECT_EQ(w::history_time_text(1'000'000'000'000'000ULL), far);
}

TEST(HistoryWindow, HoverTextOfARow) {
    EXPECT_EQ(w::history_entry_tooltip("http://x/a", 120, "dev"), "http://x/a\n120 ms, env dev");
    // Without an environment its part goes together with the comma, while a duration of 0 is still
    // shown.
    EXPECT_EQ(w::history_entry_tooltip("http://x/a", 0, std::nullopt), "http://x/a\n0 ms");
}

TEST(HistoryWindow, StatusColoursByHundreds) {
    struct Case {
        std::uint16_t status;
        tk::Rgb light;
        tk::Rgb dark;
    };
    // The first digit decides, with 299 as the upper edge of its group. 101 belongs to none of the
    // groups for 2xx, 3xx and 4xx and gets the same red as 503.
    const std::vector<Case> cases{
        {204, {21, 128, 61}, {74, 222, 128}},  {302, {29, 78, 216}, {96, 165, 250}},
        {404, {180, 83, 9}, {251, 191, 36}},   {503, {185, 28, 28}, {248, 113, 113}},
        {101, {185, 28, 28}, {248, 113, 113}}, {299, {21, 128, 61}, {74, 222, 128}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status);
        EXPECT_EQ(w::status_colour(c.status, false), c.light);
        EXPECT_EQ(w::status_colour(c.status, true), c.dark);
    }
}

TEST(HistoryWindow, CutsCountCharactersNotBytes) {
    struct Case {
        std::string text;
        std::size_t count;
        std::string expected;
    };
    // Each of these characters takes two bytes in UTF-8, so the string has 70 characters in 140
    // bytes, and a cut at 70 bytes would keep only 35 of them.
    const std::string e70 = [] {
        std::string s;
        for (int i = 0; i < 70; ++i) s += "\u00e9";
        return s;
    }();
    // A text of exactly the limit stays whole. The emoji has four bytes but counts as one
    // character, so three characters of "ab\U0001F600cd" end right after it.
    const std::vector<Case> cases{
        {std::string(71, 'a'), 70, std::string(70, 'a')},
        {std::string(70, 'a'), 70, std::string(70, 'a')},
        {e70 + "z", 70, e70},
        {"ab\U0001F600cd", 3, "ab\U0001F600"},
        {"", 40, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(w::first_chars(c.text, c.count), c.expected);
    }
}

TEST(HistoryWindow, RowsNewestFirstWithTheirTextsAndColours) {
    for (const app::Theme theme : {app::Theme::Light, app::Theme::Dark}) {
        SCOPED_TRACE(theme_name(theme));
        const bool dark = theme == app::Theme::Dark;
        const app::AppState state = history_state();
        Harness harness(state, {.theme = theme});
        fail_test(harness);
        // Drawing alone must not return any action.
        EXPECT_EQ(harness.frames(2), std::vector<app::Action>{});
        EXPECT_EQ(harness.require("history-count").text, "5 request(s)");
        // Newest first: the last entry's row is above the first's.
        EXPECT_LT(harness.require("history-open-4").rect.y, harness.require("history-open-0").rect.y);
        EXPECT_EQ(harness.require("history-time-0").text, "2023-11-14 22:13");
        EXPECT_EQ(harness.require("history-time-0").colour, palette_colour(theme, &tk::Palette::weak));
        EXPECT_EQ(harness.require("history-status-0").colour, w::status_colour(200, dark));
        EXPECT_EQ(harness.require("history-status-1").colour, w::status_colour(302, dark));
        EXPECT_EQ(harness.require("history-status-4").text, "503");

        // An entry that failed has no status to show: ERR stands in its place, and the reason is
        // found on hover.
        const tk::Probe& failed = harness.require("history-status-3");
        EXPECT_EQ(failed.text, "ERR");
        EXPECT_EQ(failed.colour, palette_colour(theme, &tk::Palette::error));
        EXPECT_EQ(failed.hover, "Could not resolve host");

        const tk::Probe& url = harness.require("history-url-4");
        // substr counts bytes, which agrees with the cut by characters only as long as this
        // fixture URL is plain ASCII.
        EXPECT_EQ(url.text, state.history[4].url.substr(0, 70));
        EXPECT_EQ(url.hover, state.history[4].url + "\n120 ms");
        EXPECT_EQ(harness.require("history-url-0").hover, "http://localhost:8080/users\n120 ms, env dev");
        EXPECT_EQ(harness.require("history-open-4").hover, "Restore into a new tab");
    }
}

TEST(HistoryWindow, OpenRestoresByIndexAndClearEmpties) {
    const app::AppState state = history_state();
    Harness harness(state);
    fail_test(harness);
    harness.frames(2);
    // The number is the position in the stored history, not on screen, so the topmost row restores
    // entry 4.
    EXPECT_EQ(harness.click("history-open-4"), (std::vector<app::Action>{app::action::RestoreHistory{4}}));
    EXPECT_EQ(harness.click("history-open-0"), (std::vector<app::Action>{app::action::RestoreHistory{0}}));
    EXPECT_EQ(harness.click("history-clear"), (std::vector<app::Action>{app::action::ClearHistory{}}));
}

TEST(HistoryWindow, EmptyOneAndOutOfRangeEntries) {
    app::AppState state = history_state();
    state.history.clear();
    {
        Harness harness(state);
        fail_test(harness);
        harness.frames(2);
        EXPECT_EQ(harness.require("history-count").text, "0 request(s)");
        // The clear button stays even when there is nothing to clear, unlike the one in the
        // cookies window.
        EXPECT_NE(harness.probe("history-clear"), nullptr);
    }
    state = history_state();
    state.history.resize(1);
    state.history[0].at = UINT64_MAX;
    // With neither a status nor an error the row can show no result, so it gets a dash in the
    // normal text colour instead of ERR.
    state.history[0].status.reset();
    state.history[0].error.reset();
    Harness harness(state);
    fail_test(harness);
    harness.frames(2);
    EXPECT_EQ(harness.require("history-count").text, "1 request(s)");
    EXPECT_EQ(harness.require("history-time-0").text, w::history_time_text(UINT64_MAX));
    EXPECT_EQ(harness.require("history-status-0").text, "\u2014");
    EXPECT_EQ(harness.require("history-status-0").colour,
              palette_colour(app::Theme::Light, &tk::Palette::normal));
}

TEST(CookiesWindow, RowsCutValuesAndDeleteByIndex) {
    const app::AppState state = cookies_state();
    // Refers into the state's map, which must hold at least one jar.
    const cookies::CookieJar& jar = state.cookie_jars.begin()->second;
    Harness harness(state);
    fail_test(harness);
    EXPECT_EQ(harness.frames(2), std::vector<app::Action>{});
    EXPECT_EQ(harness.require("cookies-note").text,
              "Cookies are kept in memory per collection; `# @no-cookie-jar` skips them.");
    EXPECT_EQ(harness.require("cookie-name-0").text, "session");
    EXPECT_EQ(harness.require("cookie-name-0").colour,
              palette_colour(app::Theme::Light, &tk::Palette::strong));
    EXPECT_EQ(harness.require("cookie-path-1").text, "/app");
    // 38 ASCII characters and three of two bytes: cut after the second "é", whole.
    const tk::Probe& value = harness.require("cookie-value-2");
    // The limit is 40 characters, here 42 bytes. A cut at 40 bytes would have kept just one "é",
    // and the full value remains available on hover.
    EXPECT_EQ(value.text, std::string(38, 'v') + "\u00e9\u00e9");
    EXPECT_EQ(value.hover, jar.cookies()[2].value);
    EXPECT_EQ(harness.require("cookie-delete-1").text, "\u00D7");
    EXPECT_EQ(harness.require("cookie-delete-1").hover, "");
    EXPECT_EQ(harness.click("cookie-delete-1"), (std::vector<app::Action>{app::action::DeleteCookie{1}}));
    EXPECT_EQ(harness.click("cookies-clear"), (std::vector<app::Action>{app::action::ClearCookies{}}));
}

TEST(CookiesWindow, NoJarOrAnEmptyOneSaysSo) {
    // Without a collection the jar of requests outside every collection is shown.
    app::AppState no_jar = empty_state();
    no_jar.windows.cookies = true;
    // Copied after the window was opened, so the two states differ only in the empty jar.
    app::AppState empty_jar = no_jar;
    empty_jar.cookie_jars.emplace(app::JarKey{}, cookies::CookieJar{});
    // A current collection whose jar was never made, while another one's has cookies.
    app::AppState other_jar = cookies_state();
    // The window looks only at the active collection's jar, so cookies of the other collection
    // must not appear here.
    other_jar.collections.push_back(collection_of("/home/user/shop", "shop", {}));
    other_jar.active_collection = "/home/user/shop";
    for (const app::AppState* state : {&no_jar, &empty_jar, &other_jar}) {
        Harness harness(*state);
        fail_test(harness);
        harness.frames(2);
        EXPECT_EQ(harness.require("cookies-empty").text, "No cookies yet.");
        // Without cookies the clear button is left out, in all three states.
        EXPECT_EQ(harness.probe("cookies-clear"), nullptr);
    }
}

}  // namespace
}  // namespace tavelin::test_ui
