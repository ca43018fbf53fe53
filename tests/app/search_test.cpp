/*
 * Exercises search in a response body, from the query to the scroll target. A query is stored in
 * the tab and its matches are computed over the text the tab shows, as a line plus a start and end
 * in bytes. A step then moves the current match and aims the scroll target at its line, and
 * ScrolledTo clears that target again. Most tests copy the state, edit the copy into the expected
 * result and compare the two whole, so an unintended change elsewhere also fails.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/reducer/apply.hpp"
#include "tests/app/test_support.hpp"

namespace tavelin::app {
namespace {

using namespace test;

// Giving a pretty text also makes the body Json, so such a tab has two texts to search. Without
// one, only the raw lines exist.
PreparedBody text_body(std::string raw, std::optional<std::string> pretty = std::nullopt) {
    PreparedBody body;
    body.kind = pretty ? BodyKind::Json : BodyKind::Text;
    body.raw = TextLines::new_(std::move(raw));
    if (pretty) body.pretty = TextLines::new_(std::move(*pretty));
    return body;
}

Tab tab_with(std::optional<PreparedBody> body) {
    Tab tab = tab_of(1);
    tab.response = TabResponse{http::Response{}, std::move(body), {}};
    return tab;
}

// The tab must have id 1, since the state names that as active and the actions in these tests
// address it.
AppState state_with(Tab tab) {
    AppState state;
    state.tabs.push_back(std::move(tab));
    state.active_tab = 1;
    state.next_tab_id = 1;
    return state;
}

std::string repeat(std::string_view unit, std::size_t count) {
    std::string out;
    for (std::size_t i = 0; i < count; ++i) out += unit;
    return out;
}

// Offsets count bytes of the original line: Ä takes two, so ÄRGER spans 0 to 6. U+0130 grows from
// two bytes to three when lower-cased, which would shift every offset after it, so its line is
// skipped. Comparing total lengths would not catch İ with U+2126, as one gains the byte that the
// other loses.
TEST(SearchQuery, FindsTheLowerCasedNeedle) {
    struct Case {
        std::string_view label;
        std::string body;
        std::string query;
        std::vector<SearchMatch> matches;
    };
    const Case cases[] = {
        {"lower-case query, any case", "Hello HELLO hello", "hello", {{0, 0, 5}, {0, 6, 11}, {0, 12, 17}}},
        {"upper-case query, any case", "Hello HELLO hello", "HELLO", {{0, 0, 5}, {0, 6, 11}, {0, 12, 17}}},
        {"accented letters, offsets in bytes", "ÄRGER ärger", "äRGER", {{0, 0, 6}, {0, 7, 13}}},
        {"cyrillic", "Ответ: ПРИВЕТ", "привет", {{0, 12, 24}}},
        {"final sigma on both sides", "ΟΔΟΣ οδος", "ΟΔΟΣ", {{0, 0, 8}, {0, 9, 17}}},
        {"line with U+0130 is skipped", "İstanbul istanbul\nISTANBUL", "istanbul", {{1, 0, 8}}},
        {"characters whose lengths change but add up are skipped too", "İ\u2126 x\nx", "x", {{1, 0, 1}}},
        {"two equal letters in four: no overlap", "aaaa", "aa", {{0, 0, 2}, {0, 2, 4}}},
        {"odd run: the rest is too short", "aaa", "aa", {{0, 0, 2}}},
        {"line ends are not part of the line",
         "ab\r\nab\n\nab\r\r\n",
         "b",
         {{0, 1, 2}, {1, 1, 2}, {3, 1, 2}}},
        {"no match", "hello", "bye", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        AppState state = state_with(tab_with(text_body(c.body)));
        AppState expected = state;
        TabSearch& search = expected.tabs[0].search;
        search.query = c.query;
        search.matches = c.matches;
        // Without a match there is no line to scroll to, and the target stays unset.
        if (!c.matches.empty()) search.scroll_to = c.matches.front().line;
        EXPECT_TRUE(action::apply(state, action::SearchQuery{1, c.query}).empty());
        EXPECT_EQ(state.tabs[0].search.matches, c.matches);
        EXPECT_EQ(state, expected);
    }
}

// The first body has more matches than the cap on one line and another on a later line. The last
// one kept starts at max_search_matches - 1, since each is one byte long.
TEST(SearchQuery, StopsAtTheCap) {
    AppState state = state_with(tab_with(text_body(repeat("x", max_search_matches + 5) + "\nx\n")));
    action::apply(state, action::SearchQuery{1, "X"});
    const std::vector<SearchMatch>& matches = state.tabs[0].search.matches;
    ASSERT_EQ(matches.size(), max_search_matches);
    EXPECT_EQ(matches.back(), (SearchMatch{0, max_search_matches - 1, max_search_matches}));

    // The cap also ends the search across lines.
    std::string lines;
    // One match per line, so the line number of the last match shows where the search stopped.
    for (std::size_t i = 0; i < max_search_matches + 3; ++i) lines += "a\n";
    state = state_with(tab_with(text_body(lines)));
    action::apply(state, action::SearchQuery{1, "a"});
    ASSERT_EQ(state.tabs[0].search.matches.size(), max_search_matches);
    EXPECT_EQ(state.tabs[0].search.matches.back().line, max_search_matches - 1);
}

TEST(SearchQuery, SearchesTheShownText) {
    Tab tab = tab_with(text_body("{\"a\":1}", "{\n  \"a\": 1\n}"));
    tab.search.query = "\"a\"";
    tab.update_search();
    EXPECT_EQ(tab.search.matches, (std::vector<SearchMatch>{{1, 2, 5}}));
    tab.body_view = BodyView::Raw;
    tab.update_search();
    EXPECT_EQ(tab.search.matches, (std::vector<SearchMatch>{{0, 1, 4}}));
    // A body without a pretty form is searched raw in either view.
    tab = tab_with(text_body("x a x"));
    tab.search.query = "a";
    tab.update_search();
    EXPECT_EQ(tab.search.matches, (std::vector<SearchMatch>{{0, 2, 3}}));
}

// Unlike a direct change of body_view, the action brings the matches up to date itself.
TEST(SetBodyView, RecomputesTheMatchesOverTheNewlyShownText) {
    Tab tab = tab_with(text_body("{\"a\":1}", "{\n  \"a\": 1\n}"));
    tab.search.query = "\"a\"";
    tab.update_search();
    AppState state = state_with(std::move(tab));
    EXPECT_TRUE(action::apply(state, action::SetBodyView{1, BodyView::Raw}).empty());
    EXPECT_EQ(state.tabs[0].search.matches, (std::vector<SearchMatch>{{0, 1, 4}}));
    action::apply(state, action::SetBodyView{1, BodyView::Pretty});
    EXPECT_EQ(state.tabs[0].search.matches, (std::vector<SearchMatch>{{1, 2, 5}}));
}

// Covers a response without a body and one with a default body. The scroll target and index left
// from an earlier search must be cleared, while the new query is still stored.
TEST(SearchQuery, NoBodyNoMatchesAndNoScroll) {
    for (const std::optional<PreparedBody>& body :
         {std::optional<PreparedBody>(), std::optional(PreparedBody{})}) {
        AppState state = state_with(tab_with(body));
        state.tabs[0].search.scroll_to = 4;
        state.tabs[0].search.current = 2;
        AppState expected = state;
        expected.tabs[0].search.query = "a";
        expected.tabs[0].search.scroll_to.reset();
        expected.tabs[0].search.current = 0;
        EXPECT_TRUE(action::apply(state, action::SearchQuery{1, "a"}).empty());
        EXPECT_EQ(state, expected);
    }
    // No response at all.
    AppState state = state_with(tab_of(1));
    action::apply(state, action::SearchQuery{1, "a"});
    EXPECT_TRUE(state.tabs[0].search.matches.empty());
    EXPECT_EQ(state.tabs[0].search.query, "a");
}

// With three matches, index 2 is kept and 3 falls back to 0. An empty needle also clears the
// matches but leaves the index alone, here at 7.
TEST(UpdateSearch, CurrentIndexKeptOnlyWhileItFits) {
    struct Case {
        std::string_view label;
        std::string body;
        std::string query;
        std::uint64_t current_before;
        std::uint64_t current_after;
        std::size_t match_count;
    };
    const Case cases[] = {
        {"fits", "a a a", "a", 2, 2, 3},      {"past the end", "a a a", "a", 3, 0, 3},
        {"nothing found", "b", "a", 1, 0, 0}, {"empty needle keeps it", "a a a", "", 7, 7, 0},
        {"empty text", "", "a", 5, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Tab tab = tab_with(text_body(c.body));
        // A leftover match that no body here can produce, so the count shows that old results are
        // replaced, not added to.
        tab.search.matches = {{9, 9, 9}};
        tab.search.query = c.query;
        tab.search.current = c.current_before;
        tab.update_search();
        EXPECT_EQ(tab.search.current, c.current_after);
        EXPECT_EQ(tab.search.matches.size(), c.match_count);
    }
    // A prepared body without lines at all (an image) leaves no match and resets the index.
    Tab tab = tab_with(PreparedBody{BodyKind::Image, TextLines::empty(), std::nullopt, std::nullopt, false});
    tab.search.query = "a";
    tab.search.current = 3;
    tab.update_search();
    EXPECT_EQ(tab.search.current, 0U);
}

// The new index is the sum of index and step modulo the three matches, never negative: -7 from 0
// gives 2, as -7 = -3 * 3 + 2. The sum must be wider than 32 bits, because INT32_MAX + 2 does not
// fit.
TEST(SearchStep, WrapsEuclidean) {
    struct Case {
        std::int32_t step;
        std::uint64_t from;
        std::uint64_t to;
    };
    const Case cases[] = {
        {-1, 0, 2},        {1, 2, 0},  {1, 0, 1},  {0, 1, 1},
        {7, 0, 1},         {-7, 0, 2}, {-4, 1, 0}, {INT32_MIN, 0, 1},  // -2147483648 = -715827883 * 3 + 1
        {INT32_MAX, 2, 0},                                             //  2147483647 + 2 = 715827883 * 3
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "step " << c.step << " from " << c.from);
        AppState state = state_with(tab_with(text_body("a\nxa\nxxa")));
        action::apply(state, action::SearchQuery{1, "a"});
        // Clears the target set by the query, so the one checked below comes from the step. Even a
        // step of 0 sets it.
        action::apply(state, action::ScrolledTo{1});
        state.tabs[0].search.current = c.from;
        AppState expected = state;
        expected.tabs[0].search.current = c.to;
        expected.tabs[0].search.scroll_to = c.to;  // match i is on line i
        EXPECT_TRUE(action::apply(state, action::SearchStep{1, c.step}).empty());
        EXPECT_EQ(state, expected);
    }
}

// The empty query leaves no matches, so there is no count to wrap by, and the index must stay at
// 4.
TEST(SearchStep, NothingWithoutMatches) {
    AppState state = state_with(tab_with(text_body("a")));
    action::apply(state, action::SearchQuery{1, "a"});
    action::apply(state, action::SearchQuery{1, ""});
    state.tabs[0].search.current = 4;
    const AppState before = state;
    EXPECT_TRUE(action::apply(state, action::SearchStep{1, 1}).empty());
    EXPECT_EQ(state, before);
}

// Opening switches from Headers to Body, where the matches are shown, and keeps query, matches and
// current index as they were.
TEST(SearchOpen, OpeningShowsTheBodyAndKeepsTheSearch) {
    AppState state = state_with(tab_with(text_body("a a")));
    action::apply(state, action::SearchQuery{1, "a"});
    state.tabs[0].search.current = 1;
    state.tabs[0].response_section = ResponseTab::Headers;

    AppState expected = state;
    expected.tabs[0].search.open = true;
    expected.tabs[0].response_section = ResponseTab::Body;
    EXPECT_TRUE(action::apply(state, action::SearchOpen{1, true}).empty());
    EXPECT_EQ(state, expected);

    // Closing leaves the section where it is.
    state.tabs[0].response_section = ResponseTab::Timings;
    expected = state;
    expected.tabs[0].search.open = false;
    EXPECT_TRUE(action::apply(state, action::SearchOpen{1, false}).empty());
    EXPECT_EQ(state, expected);
}

TEST(ScrolledTo, ClearsTheTarget) {
    AppState state = state_with(tab_with(text_body("\na")));
    action::apply(state, action::SearchQuery{1, "a"});
    ASSERT_EQ(state.tabs[0].search.scroll_to, std::optional<std::uint64_t>(1));
    AppState expected = state;
    expected.tabs[0].search.scroll_to.reset();
    EXPECT_TRUE(action::apply(state, action::ScrolledTo{1}).empty());
    EXPECT_EQ(state, expected);
}

TEST(SearchActions, UnknownTabChangesNothing) {
    AppState state = state_with(tab_with(text_body("a")));
    action::apply(state, action::SearchQuery{1, "a"});
    const AppState before = state;
    const Action actions[] = {action::SearchOpen{2, true}, action::SearchQuery{2, "b"},
                              action::SearchStep{2, 1}, action::ScrolledTo{2}};
    for (const Action& a : actions) {
        // The array is const, so each action is copied before it is moved into apply.
        Action copy = a;
        EXPECT_TRUE(action::apply(state, std::move(copy)).empty());
        EXPECT_EQ(state, before);
    }
}

}  // namespace
}  // namespace tavelin::app
