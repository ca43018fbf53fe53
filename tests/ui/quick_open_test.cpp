// Quick open: the subsequence score, the candidates of every open collection and their order,
// and the window driven by its keys.

#include "app/ui/windows/quick_open_rank.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/ui/windows/quick_open.hpp"
#include "tests/ui/support/fixtures.hpp"
#include "tests/ui/support/fixtures_tools.hpp"
#include "tests/ui/ui_test.hpp"

namespace tavelin::test_ui {
namespace {

using app::ui::windows::fuzzy_score;
using app::ui::windows::QuickOpenCandidate;

// The cases fix the parts of the score: 1 for a matched character, 1 more when it starts before
// byte 20, and 4 more when it directly follows the previous match. For usr in users that gives u
// at 0 = 2, s at 1 = 6, r at 3 = 2, together 10. No result means that some query character was not
// found in order, which is different from the score 0 of an empty query.
TEST(QuickOpen, FuzzyScores) {
    struct Case {
        std::string name;
        std::string text;
        std::string query;
        std::optional<int> score;
    };
    // Written in lower case because fuzzy_score compares code points exactly: it neither lowers
    // letters nor joins a letter with its combining accent.
    const std::string users = "users.http get users get {{base}}/users";
    // 19 and 20 filler bytes put the match at byte 19 or 20.
    const std::string at19 = std::string(19, '.') + "z";
    // The limit of 20 is exclusive and counted in bytes from zero: a match at 19 still earns the
    // extra point, one at 20 does not.
    const std::string at20 = std::string(20, '.') + "z";
    const std::vector<Case> cases{
        {"empty query", "anything", "", 0},
        {"white space only", "anything", " \t\u3000", 0},
        {"usr: 2 + 6 + 2", users, "usr", 10},
        {"not in order", "as", "sa", std::nullopt},
        {"missing character", "abc", "abd", std::nullopt},
        {"at byte 19: one more", at19, "z", 2},
        {"at byte 20: none more", at20, "z", 1},
        {"adjacent after 20", std::string(30, '.') + "ab", "ab", 6},
        {"upper case query is not lowered here", "abc", "A", std::nullopt},
        {"multi-byte adjacent by its own length", "\u00e9\u00e9", "\u00e9\u00e9", 2 + 6},
        {"exact code points", "e\u0301", "\u00e9", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(fuzzy_score(c.text, c.query), c.score);
    }
    // Skipped white space in the query does not break adjacency.
    EXPECT_EQ(fuzzy_score(users, "g u"), fuzzy_score(users, "gu"));
    EXPECT_EQ(fuzzy_score(users, "gu"), 2 + 2);  // g at 11, u at 15: apart, both early
    // Here the two letters do touch in the text, so the u scores 6 although a space stands between
    // them in the query.
    EXPECT_EQ(fuzzy_score("gu", "g u"), 2 + 6);
}

// Gives the first row with that label, or null when there is none. The pointer goes into the
// caller's vector, so it must not outlive it; labels can repeat, and then later rows are not
// reached.
const QuickOpenCandidate* by_label(const std::vector<QuickOpenCandidate>& rows, std::string_view label) {
    for (const auto& row : rows) {
        if (row.label == label) return &row;
    }
    return nullptr;
}

// quick_open_candidates is given a query already in lower case, whereas rank_quick_open lowers it
// by itself. USR and usr must therefore give equal rankings, and the score of Get users is the
// same 10 through either function.
TEST(QuickOpen, CandidatesScoreTheLowerCasedSearchText) {
    app::AppState state = quick_open_state();
    const auto rows = app::ui::windows::quick_open_candidates(state, "usr");
    const QuickOpenCandidate* users = by_label(rows, "Get users");
    ASSERT_NE(users, nullptr);
    EXPECT_EQ(users->score, 10);
    // The index counts requests within their file, starting at 0. File and index together name the
    // request that is opened.
    EXPECT_EQ(users->index, 0U);
    EXPECT_EQ(users->file, std::filesystem::path("/home/user/api/users.http"));
    EXPECT_EQ(users->location, "GET users.http");

    // Upper-case query letters match once the query is lowered, as the ranking does.
    const auto upper = app::ui::windows::rank_quick_open(state, app::QuickOpen{"USR", 0});
    const auto lower = app::ui::windows::rank_quick_open(state, app::QuickOpen{"usr", 0});
    // Of the four requests just the two in users.http match; those in orders/list.http are left
    // out instead of being listed with a low score.
    ASSERT_EQ(upper.rows.size(), 2U);
    EXPECT_EQ(upper.rows, lower.rows);
    EXPECT_EQ(by_label(upper.rows, "Get users")->score, 10);
}

TEST(QuickOpen, LabelsLocationsAndThePrefixOfSeveralCollections) {
    app::AppState one = quick_open_state();
    const auto single = app::ui::windows::quick_open_candidates(one, "");
    std::vector<std::pair<std::string, std::string>> seen;
    // Label and location are collected as pairs so that a single comparison checks both the texts
    // and the order of the rows.
    for (const auto& row : single) seen.emplace_back(row.label, row.location);
    // Files in path order ("orders/list.http" before "users.http"), requests in file order; a
    // request without name or title is labelled by its URL.
    const std::vector<std::pair<std::string, std::string>> expected{
        {"List orders", "GET orders/list.http"},
        {"{{base}}/orders/1", "DELETE orders/list.http"},
        {"Get users", "GET users.http"},
        {"Create user", "POST users.http"},
    };
    EXPECT_EQ(seen, expected);

    app::AppState two = quick_open_state();
    // A second collection changes the rows of the first one as well: GET orders/list.http becomes
    // GET api / orders/list.http. The fifth row is the new one, as collections are listed in the
    // order they have in the state.
    two.collections.push_back(collection_of("/home/user/shop", "shop", {{"cart.http", "GET /cart\n"}}));
    const auto both = app::ui::windows::quick_open_candidates(two, "");
    ASSERT_EQ(both.size(), 5U);
    EXPECT_EQ(both[0].location, "GET api / orders/list.http");
    EXPECT_EQ(both[4].location, "GET shop / cart.http");
}

// With an empty query every request scores 0, so the label decides the order. The label
// {{base}}/orders/1 comes last because a brace sorts after the letters in byte order.
TEST(QuickOpen, AnEmptyQueryListsByLabelWithTiesInEnumerationOrder) {
    app::AppState state = quick_open_state();
    state.collections.push_back(collection_of(
        "/home/user/shop", "shop",
        {{"a.http", "### Same\nGET /1\n\n### Same\nGET /2\n"}, {"b.http", "### Same\nGET /3\n"}}));
    const auto ranked = app::ui::windows::rank_quick_open(state, app::QuickOpen{});
    std::vector<std::string> labels;
    for (const auto& row : ranked.rows) labels.push_back(row.label);
    EXPECT_EQ(labels, (std::vector<std::string>{"Create user", "Get users", "List orders", "Same", "Same",
                                                "Same", "{{base}}/orders/1"}));
    // Rows 3 to 5 all read Same, so index and file have to tell them apart: first and second
    // request of a.http, then the one of b.http. Sorting must not shuffle such ties, or equal rows
    // could change places.
    EXPECT_EQ(ranked.rows[3].index, 0U);
    EXPECT_EQ(ranked.rows[4].index, 1U);
    EXPECT_EQ(ranked.rows[5].file, std::filesystem::path("/home/user/shop/b.http"));
}

// Keeping only fifty rows must give the same result as sorting everything and cutting afterwards.
// The expected list is made in that slower way, so a shortcut in the ranking that loses a row or
// swaps a tie shows up here.
TEST(QuickOpen, OnlyTheBestFiftyAreKeptInFullOrder) {
    const app::AppState state = quick_open_many(2000, "");
    // value() throws if the fixture left quick open closed, so a wrong setup fails here and not
    // with a misleading ranking.
    const auto ranked = app::ui::windows::rank_quick_open(state, state.quick_open.value());
    ASSERT_EQ(ranked.rows.size(), 50U);
    auto all = app::ui::windows::quick_open_candidates(state, "");
    app::ui::windows::sort_candidates(all);
    all.resize(50);
    EXPECT_EQ(ranked.rows, all);
}

// move_selection gets both the stored selection and the clamped one. Movement starts at the
// clamped index, so up from a stored 7 of 3 rows goes from 2 to 1; without a key the stored 7 is
// returned untouched.
TEST(QuickOpen, SelectionMovesAndClamps) {
    using app::ui::windows::move_selection;
    struct Case {
        std::string name;
        std::uint64_t stored;
        std::size_t rows;
        bool up;
        bool down;
        std::uint64_t expected;
    };
    const std::vector<Case> cases{
        {"stored past the end, down", 7, 3, false, true, 2},
        {"up on the first row", 0, 3, true, false, 0},
        {"down on the last row", 2, 3, false, true, 2},
        {"both: down wins", 1, 3, true, true, 2},
        {"empty list, down", 0, 0, false, true, 0},
        {"empty list, up", 0, 0, true, false, 0},
        {"no key keeps the stored value", 7, 3, false, false, 7},
        {"up from a clamped 7", 7, 3, true, false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Taking at least 1 before subtracting keeps an empty list from wrapping around to a huge
        // index: 0 rows give 0, and 3 rows limit a stored 7 to 2.
        const std::size_t clamped = std::min<std::uint64_t>(c.stored, std::max<std::size_t>(c.rows, 1) - 1);
        EXPECT_EQ(move_selection(c.stored, clamped, c.rows, c.up, c.down), c.expected);
    }
}

}  // namespace
}  // namespace tavelin::test_ui

namespace tavelin::test_ui {
namespace {

using app::Action;
using tk::Key;
using tk::KeyPress;

// The number of rows follows from the query: three with "o", all four requests with an empty one,
// none with "zzzz". The selection is stored as given, even past the end, which the clamping tests
// need.
app::AppState three_candidates(std::uint64_t selected, std::string query = "") {
    app::AppState state = quick_open_state();
    // With "o": both requests of orders/list.http and "Create user" (its "post") match.
    state.quick_open = app::QuickOpen{std::move(query), selected};
    return state;
}

// An action is expected when the new selection differs from the stored one, not from the one
// shown. Down from a stored 7 shows row 2 and still appends 2, while down from a stored 2 appends
// nothing.
TEST(QuickOpen, ArrowsMoveTheSelectionWithinTheList) {
    struct Case {
        std::string name;
        std::uint64_t stored;
        std::vector<KeyPress> presses;
        std::optional<std::uint64_t> appended;  // the selection of the QuickOpen appended
        std::size_t highlighted;                // while the state still holds the stored one
    };
    const KeyPress up{Key::Up, {}, false, false};
    const KeyPress down{Key::Down, {}, false, false};
    const KeyPress shift_down{Key::Down, {.shift = true}, false, false};
    const std::vector<Case> cases{
        {"stored 7 of 3, down: the third", 7, {down}, 2, 2},
        {"up on the first row: nothing", 0, {up}, std::nullopt, 0},
        {"down on the last row: nothing", 2, {down}, std::nullopt, 2},
        {"both in one frame: down wins", 1, {down, up}, 2, 1},
        {"Shift does not matter", 0, {shift_down}, 1, 0},
        {"no key, stored past the end: shown clamped, nothing appended", 9, {}, std::nullopt, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const app::AppState state = three_candidates(c.stored, "o");
        Harness harness(state);
        fail_test(harness);
        harness.frames(2);
        // All presses of a case go in together; with down and up in one frame, down wins whatever
        // their order in the list.
        const std::vector<Action> got = harness.keys(c.presses);
        if (c.appended) {
            EXPECT_EQ(got, (std::vector<Action>{app::action::QuickOpen{app::QuickOpen{"o", *c.appended}}}));
        } else {
            EXPECT_EQ(got, std::vector<Action>{});
        }
        // The harness still holds the old state, so the highlight is the clamped stored selection:
        // for a stored 1 with down pressed, row 1 stays marked although 2 was appended.
        EXPECT_TRUE(harness.require("quick-open-row-" + std::to_string(c.highlighted)).selected);
        EXPECT_EQ(harness.probe("quick-open-row-3"), nullptr);
    }
}

TEST(QuickOpen, EnterEscapeAndClickClose) {
    const app::AppState state = three_candidates(1, "o");
    // Ranked with the same state the window draws, so rows[1] is the selected row and rows[2] is
    // the one behind quick-open-row-2. The size is checked before either is read.
    const auto ranking = app::ui::windows::rank_quick_open(state, *state.quick_open);
    ASSERT_EQ(ranking.rows.size(), 3U);
    // Opening a row appends two actions, the request first and then the closing of quick open. The
    // vectors are compared in order, so swapping them would fail.
    const auto opened = [](const QuickOpenCandidate& row) {
        return std::vector<Action>{app::action::OpenRequest{row.file, row.index},
                                   app::action::QuickOpen{std::nullopt}};
    };
    struct Case {
        std::string name;
        std::function<std::vector<Action>(Harness&)> gesture;
        std::vector<Action> expected;
    };
    const std::vector<Case> cases{
        {"Enter opens the selected", [](Harness& h) { return h.key(Key::Enter); }, opened(ranking.rows[1])},
        {"Escape closes",
         [](Harness& h) { return h.key(Key::Escape); },
         {app::action::QuickOpen{std::nullopt}}},
        {"a click opens that row", [](Harness& h) { return h.click("quick-open-row-2"); },
         opened(ranking.rows[2])},
        {"Ctrl+Escape is not quick open's", [](Harness& h) { return h.key(Key::Escape, tk::ctrl); }, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Harness harness(state);
        fail_test(harness);
        harness.frames(2);
        EXPECT_EQ(c.gesture(harness), c.expected);
    }
}

// Quick open's selection stands at 1 of three rows, so a key that got through to it would show:
// Down would append the selection 2, and Enter would open a request. The lists are compared whole,
// which rules out such an extra action next to the prompt's own.
TEST(QuickOpen, LeavesItsKeysToADialogAboveIt) {
    app::AppState state = three_candidates(1, "o");
    const app::Prompt prompt{app::prompt_kind::RenameRequest{"/c/a.http", 0}, "Rename request", "b"};
    // The dialog is added to a state that already has quick open set, and both are then drawn by
    // the same harness.
    dispatch(state, app::action::ShowDialog{app::Dialog{app::dialog::Prompt{prompt}}});
    struct Case {
        std::string name;
        Key key;
        std::vector<Action> expected;
    };
    const std::vector<Case> cases{
        {"Enter confirms the prompt", Key::Enter, {app::action::RenameRequest{"/c/a.http", 0, "b"}}},
        {"Escape closes the prompt", Key::Escape, {app::action::ShowDialog{std::nullopt}}},
        {"the arrows move nothing", Key::Down, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Harness harness(state);
        fail_test(harness);
        harness.frames(3);
        EXPECT_EQ(harness.key(c.key), c.expected);
    }
}

// Two ways to have nothing to show: a query without matches keeps the window open with a note, and
// Enter just closes it. Without a collection the window closes itself in its first frame and
// explains why through an error.
TEST(QuickOpen, EnterOnAnEmptyListAndNoCollection) {
    const app::AppState nothing = three_candidates(0, "zzzz");
    {
        Harness harness(nothing);
        fail_test(harness);
        harness.frames(2);
        EXPECT_EQ(harness.require("quick-open-empty").text, "No matching requests");
        EXPECT_EQ(harness.key(Key::Enter), (std::vector<Action>{app::action::QuickOpen{std::nullopt}}));
    }
    app::AppState none = empty_state();
    none.quick_open = app::QuickOpen{};
    Harness harness(none);
    fail_test(harness);
    // The actions of this one frame are compared whole. They are not applied to the state, so the
    // closing is visible only as an action and as the missing window below.
    EXPECT_EQ(harness.frame(),
              (std::vector<Action>{app::action::QuickOpen{std::nullopt},
                                   app::action::Error{"Open a collection to quick-open its requests"}}));
    EXPECT_EQ(harness.probe("quick-open"), nullptr);
}

// The text is typed without a click first, so the field must have taken the keyboard when the
// window opened. The stored selection 2 goes back to 0, since it pointed into the list of the old
// query.
TEST(QuickOpen, TypingGoesToTheFieldAndResetsTheSelection) {
    const app::AppState state = three_candidates(2, "");
    Harness harness(state);
    fail_test(harness);
    harness.frames(2);
    EXPECT_EQ(harness.type("o"), (std::vector<Action>{app::action::QuickOpen{app::QuickOpen{"o", 0}}}));
}

TEST(QuickOpen, RowsReadLabelAndLocation) {
    const app::AppState state = three_candidates(0, "USR");
    Harness harness(state);
    fail_test(harness);
    // Drawing alone must not append anything; the query in capitals is not written back in lower
    // case either.
    EXPECT_EQ(harness.frames(2), std::vector<Action>{});
    // Label and location are joined by four spaces. Create user stands first although it is the
    // second request of its file, so the rows follow the ranking and not the file.
    EXPECT_EQ(harness.require("quick-open-row-0").text, "Create user    POST users.http");
    EXPECT_EQ(harness.require("quick-open-row-1").text, "Get users    GET users.http");
}

}  // namespace
}  // namespace tavelin::test_ui
