// Opening, closing, activating, rescanning and loading collections through the reducer.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "app/reducer/collections.hpp"
#include "tests/app/reducer_support.hpp"

namespace tavelin::app {
namespace {

using namespace test;

collection::Collection scan_of(std::string_view root, std::vector<std::string_view> files) {
    collection::Collection scan;
    scan.root = p(root);
    scan.tree.node = collection::TreeNode::Folder{"api", scan.root, {}};
    for (const std::string_view file : files) {
        scan.files.emplace(p(file), httpfile::HttpFile::from_text("GET http://x/\n"));
    }
    return scan;
}

AppCollection loaded(std::string_view root, std::vector<std::string_view> files) {
    return AppCollection::from_scan(scan_of(root, std::move(files)));
}

TEST(OpenCollection, RemembersTheFolderAndAsksForItsScan) {
    AppState state;
    state.settings.recent_collections = {p("/a"), p("/b"), p("/srv/api/"), p("/c")};
    state.settings.open_collections = {p("/srv/api")};  // left from the last run, not loaded yet
    AppState expected = state;
    const reducer::Effects effects = run(state, action::OpenCollection{p("/srv/api")});

    expected.settings.recent_collections = {p("/srv/api"), p("/a"), p("/b"), p("/c")};
    EXPECT_EQ(effects, (reducer::Effects{effect::SaveSettings{expected.settings},
                                         effect::LoadCollection{p("/srv/api")}}));
    EXPECT_EQ(state, expected);

    // Until the scan arrives the collection is not open: a second open asks again, and the
    // lists stay free of repeats.
    EXPECT_EQ(run(state, action::OpenCollection{p("/srv/api")}), effects);
    EXPECT_EQ(state, expected);

    EXPECT_EQ(run(state, action::OpenCollection{p("/srv/web")}).size(), 2U);
    EXPECT_EQ(state.settings.open_collections, (std::vector{p("/srv/api"), p("/srv/web")}));
    EXPECT_EQ(state.settings.recent_collections.front(), p("/srv/web"));
}

TEST(OpenCollection, KeepsTenRecentFolders) {
    AppState state;
    for (int i = 0; i < 10; ++i) state.settings.recent_collections.push_back(p("/r" + std::to_string(i)));
    run(state, action::OpenCollection{p("/new")});
    ASSERT_EQ(state.settings.recent_collections.size(), 10U);
    EXPECT_EQ(state.settings.recent_collections.front(), p("/new"));
    EXPECT_EQ(state.settings.recent_collections.back(), p("/r8"));
}

TEST(OpenCollection, AnOpenRootOnlyBecomesActive) {
    AppState state;
    state.collections = {loaded("/srv/api", {}), loaded("/srv/web", {})};
    state.active_collection = p("/srv/web");
    state.settings.recent_collections = {p("/srv/web"), p("/srv/api")};
    AppState expected = state;
    EXPECT_TRUE(run(state, action::OpenCollection{p("/srv/api/")}).empty());
    expected.active_collection = p("/srv/api/");
    EXPECT_EQ(state, expected);
}

TEST(OpenCollection, AFolderInsideOrAroundAnOpenCollectionIsRefused) {
    for (const std::string_view path : {"/srv/api/users", "/srv", "/"}) {
        SCOPED_TRACE(path);
        AppState state;
        state.collections = {loaded("/srv/web", {}), loaded("/srv/api", {})};
        AppState expected = state;
        EXPECT_TRUE(run(state, action::OpenCollection{p(path)}).empty());
        // The first open collection in list order that overlaps is named.
        const std::string named = path == "/srv/api/users" ? "/srv/api" : "/srv/web";
        expected.set_error(std::string(path) + " overlaps the open collection " + named +
                           "; close that one first");
        EXPECT_EQ(state, expected);
    }

    AppState state;
    state.collections = {loaded("/srv/api", {})};
    EXPECT_EQ(run(state, action::OpenCollection{p("/srv/api2")}).size(), 2U);  // a text prefix is no overlap
}

class CloseCollectionTest : public ::testing::Test {
  protected:
    CloseCollectionTest() {
        state.collections = {loaded("/srv/api", {"/srv/api/a.http"}), loaded("/srv/web", {"/srv/web/w.http"}),
                             loaded("/srv/docs", {})};
        state.active_collection = p("/srv/api");
        state.settings.open_collections = {p("/srv/api"), p("/srv/web"), p("/srv/docs")};
        state.settings.recent_collections = {p("/srv/api")};
        state.cookie_jars[JarKey{p("/srv/api")}] = {};
        state.cookie_jars[JarKey{p("/srv/web")}] = {};
        state.cookie_jars[JarKey{}] = {};
        state.env_editor = EnvEditor{p("/srv/api"), {}, "dev", {}, true};
        state.tabs = {tab_of(1, {{"/srv/api/a.http", 0}}), tab_of(2, {{"/srv/api/a.http", 1}}),
                      tab_of(3, {{"/srv/web/w.http", 0}}), tab_of(4)};
        state.tabs[1].request.url = "http://edited/";  // dirty
        state.active_tab = 1;
        state.next_tab_id = 4;
    }

    AppState state;
};

TEST_F(CloseCollectionTest, ForgetsTheCollectionClosesItsCleanTabsAndDetachesItsDirtyOnes) {
    const cancel::CancelToken sending;
    state.tabs[0].in_flight = InFlight{};
    state.tabs[0].in_flight->cancel = sending;
    AppState expected = state;
    const reducer::Effects effects = run(state, action::CloseCollection{p("/srv/api/")});

    expected.collections.erase(expected.collections.begin());
    expected.settings.open_collections = {p("/srv/web"), p("/srv/docs")};
    expected.cookie_jars.erase(JarKey{p("/srv/api")});
    expected.env_editor.reset();
    expected.active_collection = p("/srv/web");
    expected.tabs[1].origin.reset();
    expected.tabs[1].orphaned = true;
    expected.tabs.erase(expected.tabs.begin());
    expected.active_tab = 2;  // the tab that took the closed one's place
    EXPECT_EQ(effects, (reducer::Effects{effect::UnwatchCollection{p("/srv/api/")},
                                         effect::SaveSettings{expected.settings}}));
    EXPECT_EQ(state, expected);
    EXPECT_TRUE(sending.is_cancelled());
}

TEST_F(CloseCollectionTest, AnotherCollectionsEditorAndTheActiveOneStay) {
    AppState expected = state;
    run(state, action::CloseCollection{p("/srv/web")});
    EXPECT_EQ(state.env_editor, expected.env_editor);
    EXPECT_EQ(state.active_collection, p("/srv/api"));
    EXPECT_EQ(state.active_tab, 1U);
    EXPECT_EQ(state.find_tab(3), nullptr);
}

TEST_F(CloseCollectionTest, ClosingTheLastLeavesNoActiveCollection) {
    for (const std::string_view root : {"/srv/api", "/srv/web", "/srv/docs"})
        run(state, action::CloseCollection{p(root)});
    EXPECT_TRUE(state.collections.empty());
    EXPECT_EQ(state.active_collection, std::nullopt);
    EXPECT_TRUE(state.settings.open_collections.empty());
    EXPECT_EQ(state.settings.recent_collections, std::vector{p("/srv/api")});
    EXPECT_EQ(state.cookie_jars.size(), 1U);  // the jar of requests outside every collection lives on
}

TEST_F(CloseCollectionTest, AFolderThatIsNotOpenChangesNothing) {
    const AppState expected = state;
    EXPECT_TRUE(run(state, action::CloseCollection{p("/srv/api/sub")}).empty());
    EXPECT_EQ(state, expected);
}

TEST(Collections, ActivatingRescanningAndPickingNameOnlyOpenCollections) {
    AppState state;
    state.collections = {loaded("/srv/api", {}), loaded("/srv/web", {})};
    EXPECT_TRUE(run(state, action::SetActiveCollection{p("/srv/web")}).empty());
    EXPECT_EQ(state.active_collection, p("/srv/web"));
    EXPECT_TRUE(run(state, action::SetActiveCollection{p("/srv/gone")}).empty());
    EXPECT_EQ(state.active_collection, p("/srv/web"));

    EXPECT_EQ(run(state, action::Rescan{p("/srv/api")}),
              (reducer::Effects{effect::LoadCollection{p("/srv/api")}}));
    EXPECT_TRUE(run(state, action::Rescan{p("/srv/gone")}).empty());
    EXPECT_EQ(run(state, action::PickCollection{}), (reducer::Effects{effect::ChooseCollectionFolder{}}));
}

TEST(CollectionLoaded, AFailedScanOnlyReportsIt) {
    AppState state;
    state.collections = {loaded("/srv/api", {"/srv/api/a.http"})};
    AppState expected = state;
    EXPECT_TRUE(
        run(state, action::CollectionLoaded{std::unexpected(std::string("/srv/api: denied"))}).empty());
    expected.set_error("Could not open the collection: /srv/api: denied");
    EXPECT_EQ(state, expected);
}

TEST(CollectionLoaded, ANewCollectionJoinsInLoadOrderIsActiveAndWatched) {
    AppState state;
    EXPECT_EQ(
        run(state, action::CollectionLoaded{scan_of("/srv/api", {"/srv/api/a.http"})}),
        (reducer::Effects{effect::WatchCollection{p("/srv/api")}, effect::LoadEnvironments{p("/srv/api")}}));
    EXPECT_EQ(
        run(state, action::CollectionLoaded{scan_of("/srv/web", {})}),
        (reducer::Effects{effect::WatchCollection{p("/srv/web")}, effect::LoadEnvironments{p("/srv/web")}}));
    ASSERT_EQ(state.collections.size(), 2U);
    EXPECT_EQ(state.collections[0], loaded("/srv/api", {"/srv/api/a.http"}));
    EXPECT_EQ(state.collections[1], loaded("/srv/web", {}));
    EXPECT_EQ(state.active_collection, p("/srv/web"));
}

TEST(CollectionLoaded, ARescanReplacesTheFilesAndFlagsTheTabsWhoseFileIsGone) {
    AppState state;
    AppCollection api = loaded("/srv/api", {"/srv/api/a.http", "/srv/api/b.http"});
    api.environments = environments({{"dev", {"host", "d"}}});
    api.selected_env = "dev";
    api.gitignore_offer = true;
    api.gitignore_dismissed = true;
    state.collections = {std::move(api), loaded("/srv/web", {})};
    state.active_collection = p("/srv/web");
    state.tabs = {tab_of(1, {{"/srv/api/a.http", 0}}), tab_of(2, {{"/srv/api/b.http", 0}}),
                  tab_of(3, {{"/srv/api/a.http", 1}}), tab_of(4, {{"/srv/web/a.http", 0}})};
    state.tabs[2].request.url = "http://edited/";  // dirty tabs are flagged too
    state.tabs[1].orphaned = true;                 // and a flag set before stays set

    AppState expected = state;
    EXPECT_EQ(
        run(state, action::CollectionLoaded{scan_of("/srv/api/", {"/srv/api/b.http", "/srv/api/c.http"})}),
        (reducer::Effects{effect::LoadEnvironments{p("/srv/api")}}));
    const AppCollection rescanned = loaded("/srv/api/", {"/srv/api/b.http", "/srv/api/c.http"});
    expected.collections[0].tree = rescanned.tree;
    expected.collections[0].files = rescanned.files;
    expected.tabs[0].orphaned = true;
    expected.tabs[2].orphaned = true;
    EXPECT_EQ(state, expected);
}

}  // namespace
}  // namespace tavelin::app
