/*
 * Follows one save from the edit to the disk and back. The reducer turns the save into a write
 * effect, the test runs that effect as a task, and a watcher on the folder reports the changed
 * file. That report is then applied to the state, which has to stay exactly as it was. The watcher
 * must be running before the write, or there may be no report to apply.
 */
#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <variant>
#include <vector>

#include "app/effects/load_collection.hpp"
#include "app/effects/watch_collection.hpp"
#include "app/effects/write_files.hpp"
#include "app/reducer/apply.hpp"
#include "tests/effects/files_watch_support.hpp"

namespace tavelin::app::effects {
namespace {

namespace fs = std::filesystem;

// A save made through the reducer, written by the file-operation task and seen by the real
// watcher: the watcher's report of it changes nothing in the state.
TEST(SaveEcho, TheWatchersReportOfOurOwnSaveChangesNothing) {
    test::TempFolder temp;
    test::TaskHarness harness;
    const fs::path root = temp.path();
    const fs::path file = root / "a.http";
    test::write_file(file, "# @name first\nGET http://a/old\n\n###\nGET http://b\n");

    AppState state;
    auto scanned = scan_collection_job(root);
    ASSERT_TRUE(scanned.has_value()) << scanned.error();
    (void)action::apply(state, action::CollectionLoaded{std::move(*scanned)});
    (void)action::apply(state, action::OpenRequest{file, 0});
    ASSERT_TRUE(state.active_tab.has_value());
    const TabId tab = *state.active_tab;
    (void)action::apply(state, action::UrlEdited{tab, "http://a/new"});
    std::vector<Effect> effects = action::apply(state, action::Save{tab});
    // The reducer does no writing itself: the save comes back as one effect, which the test moves
    // into the task below.
    ASSERT_EQ(effects.size(), 1u);
    auto* write = std::get_if<effect::WriteFiles>(&effects[0]);
    ASSERT_NE(write, nullptr);

    auto watched = watch_collection(root, harness.runtime().executor(), harness.context());
    ASSERT_TRUE(watched.has_value()) << watched.error();
    auto save = write_files(std::move(*write), std::make_shared<FileOpOrder>(), harness.context());
    ASSERT_TRUE(harness.runtime().block_on(std::move(save)).has_value());
    EXPECT_NE(test::read_file(file).find("GET http://a/new"), std::string::npos);

    // The report arrives at its own time, so this waits for it. The action that met the condition
    // is the last one returned, which is why seen.back() is applied.
    const std::vector<Action> seen = harness.wait_until([&](const Action& a) {
        const auto* change = std::get_if<action::FileChangedOnDisk>(&a);
        return change && change->path == file;
    });
    const AppState before = state;
    EXPECT_TRUE(action::apply(state, Action(seen.back())).empty());
    // The whole state is compared, not only the tab. As nothing changed here, the tab was already
    // clean before the report came.
    EXPECT_TRUE(state == before);
    EXPECT_FALSE(state.find_tab(tab)->is_dirty());
}

}  // namespace
}  // namespace tavelin::app::effects
