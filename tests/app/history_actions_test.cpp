/*
 * Drives the history actions through the reducer: loading, clearing, restoring an entry and
 * recording a new one. Each test fills the list by hand, runs the action and compares the state,
 * the returned effects or both. The list in memory and the stored file change separately, the file
 * only through effects, so clearing must both empty the list and ask for a rewrite.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "tests/app/reducer_support.hpp"

namespace tavelin::app {
namespace {

using namespace test;

// The URL is copied and not moved, because the request text built further along in the same list
// reads it again.
HistoryEntry sent(std::string url, std::optional<std::string> env) {
    return HistoryEntry{1, "GET", url, 200, 3, std::move(env), "GET " + url + "\n", std::nullopt};
}

TEST(HistoryActions, LoadedReplacesTheListAndClearEmptiesItAndTheFile) {
    AppState state;
    state.history = {sent("http://old/", std::nullopt)};
    const std::vector<HistoryEntry> loaded{sent("http://a/", "dev"), sent("http://b/", std::nullopt)};
    EXPECT_TRUE(run(state, action::HistoryLoaded{loaded}).empty());
    EXPECT_EQ(state.history, loaded);

    // Rewriting with an empty list is what empties the file. Loading returns no effect, since its
    // entries need not be written back.
    EXPECT_EQ(run(state, action::ClearHistory{}), (reducer::Effects{effect::RewriteHistory{{}}}));
    EXPECT_TRUE(state.history.empty());
}

TEST(HistoryActions, RestoringOpensTheTextAndSelectsItsEnvironmentOnlyWhenTheCurrentCollectionHasIt) {
    struct Case {
        const char* what;
        std::optional<std::string> env;
        bool collection_open;
        std::optional<std::string> selected_after;
    };
    // "dev" is selected at the start, so a name the collection lacks, or no name, must leave it in
    // place. With no collection open there is nothing to select, but the tab still opens.
    const Case cases[] = {
        {"a public environment", "prod", true, "prod"},
        {"one only the private file has", "secret", true, "secret"},
        {"one that is gone", "staging", true, "dev"},
        {"no environment keeps the selection", std::nullopt, true, "dev"},
        {"no collection open", "prod", false, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AppState state;
        if (c.collection_open) {
            AppCollection api = collection("/srv/api");
            api.environments = environments({{"dev", {"host", "d"}}, {"prod", {"host", "p"}}});
            api.environments.private_.environment_mut("secret").set_var("token", "t");
            api.selected_env = "dev";
            state.collections.push_back(std::move(api));
        }
        state.history = {sent("http://first/", std::nullopt), sent("http://second/", c.env)};
        // The entry holds two requests. Only the first may open, and its source ends before the
        // extra blank lines and the next separator.
        state.history[1].http = "# @name second\nGET http://second/\n\n\n### next\nGET http://third/\n";
        AppState expected = state;

        EXPECT_TRUE(run(state, action::RestoreHistory{1}).empty());
        if (c.collection_open) expected.collections.front().selected_env = c.selected_after;
        // The entry's first request opens with its own block as the source.
        const httpfile::HttpFile text = httpfile::HttpFile::from_text(state.history[1].http);
        expected.open_tab(*text.blocks.front().request, std::nullopt, "# @name second\nGET http://second/\n");
        EXPECT_EQ(state, expected);
    }
}

TEST(HistoryActions, RestoringAnIndexPastTheEndDoesNothing) {
    AppState state;
    state.history = {sent("http://only/", std::nullopt)};
    const AppState expected = state;
    // Indexes count from 0, so with one entry 1 is the first invalid index.
    EXPECT_TRUE(run(state, action::RestoreHistory{1}).empty());
    EXPECT_EQ(state, expected);
}

TEST(HistoryActions, ClearingThenSendingLeavesOneEntry) {
    AppState state;
    fake_surroundings(state);
    state.history = {sent("http://a/", std::nullopt), sent("http://b/", std::nullopt)};
    run(state, action::ClearHistory{});
    state.tabs.push_back(tab_from_source(1, "GET http://c.test/\n"));
    run(state, action::Send{1});
    const reducer::Effects effects =
        run(state, action::ResponseReceived{1, 1, response_of(200, {}, "", "http://c.test/")});
    // The size is asserted before front(), which is undefined on an empty vector. The recorded
    // entry is then appended, as the second effect, and the cleared ones do not return.
    ASSERT_EQ(state.history.size(), 1U);
    EXPECT_EQ(state.history.front().url, "http://c.test/");
    ASSERT_EQ(effects.size(), 2U);
    EXPECT_EQ(effects[1], Effect(effect::AppendHistory{state.history.front()}));
}

}  // namespace
}  // namespace tavelin::app
