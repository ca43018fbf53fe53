// Environments: their loading, the choice among them, the editor and the .gitignore offer.

#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "tests/app/reducer_support.hpp"

namespace tavelin::app {
namespace {

using namespace test;

// Checks how environments move between a collection, the editor and the files on disk, by sending
// actions and comparing the returned effects and the state. The fixture starts with /srv/api
// active and "dev" selected, two public environments and a private one, beside a second collection
// that has none. Opening the editor copies the collection's environments, changes replace that
// copy, and saving puts it back into the collection and asks for the writes. Actions name their
// collection by path, so a result that arrives after the collection was closed has to be dropped.
class EnvironmentsTest : public ::testing::Test {
  protected:
    EnvironmentsTest() {
        AppCollection api = collection("/srv/api");
        api.environments = environments({{"dev", {"host", "d"}}, {"prod", {"host", "p"}}});
        // "vault" exists in the private set alone, so a check that looks just at public names
        // would fail.
        api.environments.private_.environment_mut("vault").set_var("token", "t");
        api.selected_env = "dev";
        state.collections = {std::move(api), collection("/srv/web")};
        state.active_collection = p("/srv/api");
    }

    AppCollection& api() { return state.collections.front(); }

    AppState state;
};

TEST_F(EnvironmentsTest, AFailedLoadKeepsTheEnvironmentsAndTheSelection) {
    // Set beforehand to show that a failed load leaves the offer as it was, along with the
    // environments and the selection.
    api().gitignore_offer = true;
    AppState expected = state;
    // The trailing slash in the path must still find the collection stored as /srv/api.
    EXPECT_TRUE(
        run(state, action::EnvironmentsLoaded{p("/srv/api/"), std::unexpected(std::string("bad json"))})
            .empty());
    expected.collections.front().env_error = "bad json";
    EXPECT_EQ(state, expected);
}

TEST_F(EnvironmentsTest, ALoadClearsTheSelectionOnlyWhenItsNameIsGone) {
    struct Case {
        const char* what;
        std::optional<std::string> selected;
        std::optional<std::string> after;
    };
    const Case cases[] = {
        {"still public", "dev", "dev"},
        {"only private now", "vault", "vault"},
        {"gone from both", "prod", std::nullopt},
        {"none chooses none", std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The state carries over from case to case, so the selection and the error are set anew
        // each time.
        api().selected_env = c.selected;
        api().env_error = "old failure";
        // The new set has "dev" and "vault" but no "prod", which is why a selection of "prod" ends
        // up empty.
        env::Environments next = environments({{"dev", {"host", "d2"}}, {"$shared", {"a", "b"}}});
        next.private_.environment_mut("vault").set_var("token", "t2");
        AppState expected = state;
        EXPECT_TRUE(
            run(state, action::EnvironmentsLoaded{p("/srv/api"), LoadedEnvironments{next, true}}).empty());
        AppCollection& e = expected.collections.front();
        e.environments = next;
        e.env_error.reset();
        e.gitignore_offer = true;
        e.selected_env = c.after;
        EXPECT_EQ(state, expected);
    }
}

// The loaded value carries a true offer flag, so even that must not reach one of the open
// collections.
TEST_F(EnvironmentsTest, ALoadForAClosedCollectionIsDropped) {
    const AppState expected = state;
    EXPECT_TRUE(
        run(state, action::EnvironmentsLoaded{p("/srv/gone"), LoadedEnvironments{environments({}), true}})
            .empty());
    EXPECT_EQ(state, expected);
}

TEST_F(EnvironmentsTest, SelectingChangesTheCurrentCollectionAndMakesItActive) {
    state.active_collection.reset();
    // With no active collection set, the current one is found through the active tab's file, which
    // lies in /srv/web.
    state.tabs = {tab_of(1, {{"/srv/web/x.http", 0}})};
    state.active_tab = 1;
    EXPECT_TRUE(run(state, action::SelectEnv{"anything"}).empty());
    EXPECT_EQ(state.collections[1].selected_env, "anything");  // not checked against the names
    EXPECT_EQ(state.active_collection, p("/srv/web"));
    EXPECT_EQ(api().selected_env, "dev");

    EXPECT_TRUE(run(state, action::SelectEnv{std::nullopt}).empty());
    EXPECT_EQ(state.collections[1].selected_env, std::nullopt);

    // With no collection at all, selecting does nothing and reports nothing, whereas opening the
    // editor in the same situation sets an error status.
    AppState empty;
    const AppState expected = empty;
    EXPECT_TRUE(run(empty, action::SelectEnv{"dev"}).empty());
    EXPECT_EQ(empty, expected);
}

TEST_F(EnvironmentsTest, TheEditorOpensOnTheSelectionElseTheFirstNameElseDev) {
    struct Case {
        const char* what;
        env::Environments envs;
        std::optional<std::string> selected;
        std::string shown;
    };
    env::Environments only_private;
    only_private.private_.environment_mut("vault").set_var("t", "1");
    const Case cases[] = {
        {"selected", environments({{"dev", {"h", "d"}}, {"prod", {"h", "p"}}}), "prod", "prod"},
        {"first public name, never $shared", environments({{"$shared", {"a", "b"}}, {"qa", {"h", "q"}}}),
         std::nullopt, "qa"},
        {"first private name", only_private, std::nullopt, "vault"},
        {"nothing at all", env::Environments{}, std::nullopt, "dev"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        api().environments = c.envs;
        api().selected_env = c.selected;
        state.env_editor = EnvEditor{p("/srv/web"), {}, "x", {{"x", "y"}}, true};  // replaced unasked
        EXPECT_TRUE(run(state, action::OpenEnvEditor{}).empty());
        // The editor gets its own copy of the environments, no leftovers from the previous editor
        // and a clean dirty flag. With no environments the name is "dev", although no such
        // environment exists yet.
        EXPECT_EQ(state.env_editor, (EnvEditor{p("/srv/api"), c.envs, c.shown, {}, false}));
    }

    AppState empty;
    EXPECT_TRUE(run(empty, action::OpenEnvEditor{}).empty());
    EXPECT_EQ(empty.env_editor, std::nullopt);
    EXPECT_EQ(empty.status, "Open a collection folder first; environments live next to the .http files");
    EXPECT_TRUE(empty.status_is_error);
}

TEST_F(EnvironmentsTest, SavingWritesThePublicThenThePrivateFileThatChanged) {
    run(state, action::OpenEnvEditor{});
    EnvEditor editor = *state.env_editor;
    EXPECT_TRUE(run(state, action::EnvEditorChanged{editor}).empty());

    // No change: nothing written, nothing returned, the edits count as saved.
    state.env_editor->dirty = true;
    AppState expected = state;
    EXPECT_TRUE(run(state, action::EnvEditorSave{}).empty());
    expected.env_editor->dirty = false;
    EXPECT_EQ(state, expected);

    struct Case {
        const char* what;
        bool change_public;
        bool change_private;
    };
    // The cases build on each other, each starting from what the last one saved. Using the case
    // name as the value makes every edit a real change: the token goes from "t" to "private only"
    // and then to "both".
    for (const Case c :
         {Case{"private only", false, true}, Case{"both", true, true}, Case{"public only", true, false}}) {
        SCOPED_TRACE(c.what);
        editor = *state.env_editor;
        if (c.change_public) editor.envs.public_.environment_mut("dev").set_var("host", std::string(c.what));
        if (c.change_private)
            editor.envs.private_.environment_mut("vault").set_var("token", std::string(c.what));
        editor.dirty = true;
        run(state, action::EnvEditorChanged{editor});

        // Copied after the edit was delivered, so it already holds the new editor and differs from
        // the result by the save alone.
        expected = state;
        std::vector<FileOp> ops;
        if (c.change_public) {
            ops.push_back(
                FileOp{file_op::Write{p("/srv/api/http-client.env.json"), editor.envs.public_.to_json()}});
        }
        if (c.change_private) {
            ops.push_back(FileOp{
                file_op::Write{p("/srv/api/http-client.private.env.json"), editor.envs.private_.to_json()}});
        }
        // The write has to precede the reload in the list, or the reload could read the old files.
        EXPECT_EQ(run(state, action::EnvEditorSave{}),
                  (reducer::Effects{effect::WriteFiles{ops, std::nullopt},
                                    effect::LoadEnvironments{p("/srv/api")}}));
        // The collection takes the edited environments at once, without waiting for the load to
        // answer.
        expected.collections.front().environments = editor.envs;
        expected.env_editor->dirty = false;
        EXPECT_EQ(state, expected);
    }
}

// There is no collection to save into, so the editor stays open and dirty and the edits are not
// lost. Closing it then discards them without a question, and a save with no editor open does
// nothing.
TEST_F(EnvironmentsTest, SavingForAClosedCollectionKeepsTheEditorAsItIs) {
    state.env_editor = EnvEditor{p("/srv/gone"), environments({{"dev", {"h", "x"}}}), "dev", {}, true};
    const AppState expected = state;
    EXPECT_TRUE(run(state, action::EnvEditorSave{}).empty());
    EXPECT_EQ(state, expected);

    EXPECT_TRUE(run(state, action::EnvEditorClose{}).empty());
    EXPECT_EQ(state.env_editor, std::nullopt);
    EXPECT_TRUE(run(state, action::EnvEditorSave{}).empty());
}

TEST_F(EnvironmentsTest, TheGitignoreOfferHidesAtOnceAndDismissingIsForGood) {
    api().gitignore_offer = true;
    // The action's path ends in a slash but the effect carries the collection's own spelling.
    EXPECT_EQ(run(state, action::AddPrivateFileToGitignore{p("/srv/api/")}),
              (reducer::Effects{effect::AddToGitignore{p("/srv/api")}}));
    EXPECT_FALSE(api().gitignore_offer);
    // A later load that still finds the file unignored offers it again.
    run(state, action::EnvironmentsLoaded{p("/srv/api"), LoadedEnvironments{api().environments, true}});
    EXPECT_TRUE(api().gitignore_offer);

    EXPECT_TRUE(run(state, action::DismissGitignoreOffer{p("/srv/api")}).empty());
    EXPECT_TRUE(api().gitignore_dismissed);
    // Dismissing sets a flag of its own and leaves the offer as it is. A later load may set the
    // offer again without undoing the dismissal, so code that shows the offer has to look at both.
    EXPECT_TRUE(api().gitignore_offer);
    run(state, action::EnvironmentsLoaded{p("/srv/api"), LoadedEnvironments{api().environments, true}});
    EXPECT_TRUE(api().gitignore_dismissed);

    const AppState expected = state;
    EXPECT_TRUE(run(state, action::AddPrivateFileToGitignore{p("/srv/gone")}).empty());
    EXPECT_TRUE(run(state, action::DismissGitignoreOffer{p("/srv/gone")}).empty());
    EXPECT_EQ(state, expected);
}

}  // namespace
}  // namespace tavelin::app
