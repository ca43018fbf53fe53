#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "app/reducer/history.hpp"
#include "tests/app/reducer_support.hpp"

namespace tavelin::app {
namespace {

using namespace test;

HistoryEntry sent(std::string url, std::optional<std::string> env) {
    return HistoryEntry{1, "GET", url, 200, 3, std::move(env), "GET " + url + "\n", std::nullopt};
}

TEST(HistoryActions, LoadedReplacesTheListAndClearEmptiesItAndTheFile) {
    AppState state;
    state.history = {sent("http://old/", std::nullopt)};
    const std::vector<HistoryEntry> loaded{sent("http://a/", "dev"), sent("http://b/", std::nullopt)};
    EXPECT_TRUE(run(state, action::HistoryLoaded{loaded}).empty());
    EXPECT_EQ(state.history, loaded);

    EXPECT_EQ(run(state, action::ClearHistory{}), (reducer::Effects{effect::RewriteHistory{{}}}));
    EXPECT_TRUE(state.history.empty());
}

TEST(HistoryActions, RestoringSelectsTheEntrysEnvironmentOnlyWhenTheCurrentCollectionHasIt) {
    struct Case {
        const char* what;
        std::optional<std::string> env;
        bool collection_open;
        std::optional<std::string> selected_after;
    };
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
        AppState expected = state;

        const std::optional<action::NewTabFromHttp> open = reducer::select_history_entry(state, 1);
        ASSERT_TRUE(open.has_value());
        EXPECT_EQ(open->text, "GET http://second/\n");
        if (c.collection_open) expected.collections.front().selected_env = c.selected_after;
        EXPECT_EQ(state, expected);
    }
}

TEST(HistoryActions, RestoringAnIndexPastTheEndDoesNothing) {
    AppState state;
    state.history = {sent("http://only/", std::nullopt)};
    const AppState expected = state;
    EXPECT_EQ(reducer::select_history_entry(state, 1), std::nullopt);
    EXPECT_TRUE(run(state, action::RestoreHistory{1}).empty());
    EXPECT_EQ(state, expected);
}

}  // namespace
}  // namespace tavelin::app
