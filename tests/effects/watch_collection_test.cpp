/*
 * Runs watch_collection over temporary folders with the real inotify watcher and checks the
 * actions that reach the harness. The fixture starts a watch and keeps its handle; a test then
 * changes the disk and waits for the action that proves its point. To show that something was not
 * reported, a test writes a sentinel file last and looks through what was posted before it. A
 * substitute watcher factory refuses chosen folders as if the system had run out of watches. The
 * closing test runs load_collection by itself, with no watch.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <variant>
#include <vector>

#include <sys/inotify.h>

#include "app/effects/load_collection.hpp"
#include "app/effects/watch_collection.hpp"
#include "app/effects/write_files.hpp"
#include "platform/inotify_watcher.hpp"
#include "tests/effects/files_watch_support.hpp"

namespace tavelin::app::effects {
namespace {

namespace fs = std::filesystem;
using test::TaskHarness;
using test::TempFolder;

// Matches on the path alone, so a report with other text, or with none, still counts. Tests that
// care about the text compare it separately.
bool reports(const Action& action, const fs::path& path) {
    const auto* change = std::get_if<action::FileChangedOnDisk>(&action);
    return change && change->path == path;
}

// An inotify watcher that runs out of watches for the folders that `refuse` names.
platform::WatcherFactory running_out_for(std::function<bool(const fs::path&)> refuse) {
    // Both lambdas hold their own copy of the predicate, because folders that appear later are
    // added long after the factory call has returned.
    return [refuse](const fs::path& root, platform::WatchCallback callback, platform::WatchOptions options) {
        platform::InotifyCalls calls;
        calls.add_watch = [refuse](int fd, const fs::path& folder, std::uint32_t mask) {
            // A failure travels as a negative errno in the return value, so the real call below is
            // brought to the same form. ENOSPC is what inotify_add_watch gives when the user's
            // watch limit is reached.
            if (refuse(folder)) return -ENOSPC;
            const int wd = ::inotify_add_watch(fd, folder.c_str(), mask);
            return wd >= 0 ? wd : -errno;
        };
        return platform::watch_with_inotify(root, std::move(callback), std::move(options), std::move(calls));
    };
}

// A collection watched through the real inotify watcher.
struct WatchCollectionTest : ::testing::Test {
    // The handle moves into the fixture so that it lives for the rest of the test and does not end
    // with this call.
    void watch(const fs::path& folder, const platform::WatcherFactory& make = platform::watch_folder_tree) {
        auto watched = watch_collection(folder, harness.runtime().executor(), harness.context(), make);
        ASSERT_TRUE(watched.has_value()) << watched.error();
        handle = std::move(*watched);
    }
    // Every action up to the report of a file written now, which comes after whatever the
    // system saw before it.
    std::vector<Action> until_sentinel(const fs::path& folder) {
        // The name ends in .http so that the path filter lets it through. Its own report closes
        // the returned list, and callers have to allow for it.
        test::write_file(folder / "sentinel.http", "GET /sentinel");
        return harness.wait_until([&](const Action& a) { return reports(a, folder / "sentinel.http"); });
    }

    // The order matters: root is built from temp, and destruction runs backwards, so the handle
    // goes before the harness and the folder is removed last.
    TempFolder temp;
    fs::path root = temp.path() / "api";
    TaskHarness harness;
    WatchHandle handle;
};

TEST_F(WatchCollectionTest, OurOwnSaveArrivesOnceWithTheSavedText) {
    fs::create_directories(root);
    test::write_file(root / "a.http", "GET /old\n");
    watch(root);
    // The save goes through the same write_files that the program uses, not a plain write, so the
    // events are those of a real save.
    auto save = write_files(effect::WriteFiles{{FileOp{file_op::Write{root / "a.http", "GET /new\n"}}}, {}},
                            std::make_shared<FileOpOrder>(), harness.context());
    // block_on returns when the save is done, so the sentinel is written after it. Even if both
    // land in one batch, paths are reported in sorted order and a.http comes before sentinel.http.
    ASSERT_TRUE(harness.runtime().block_on(std::move(save)).has_value());

    const std::vector<Action> seen = until_sentinel(root);
    const auto echoes =
        std::count_if(seen.begin(), seen.end(), [&](const Action& a) { return reports(a, root / "a.http"); });
    // None would mean that the save went unseen; two, that its separate steps on disk were each
    // reported.
    EXPECT_EQ(echoes, 1);
    for (const Action& a : seen) {
        if (reports(a, root / "a.http")) {
            EXPECT_EQ(std::get<action::FileChangedOnDisk>(a).text, "GET /new\n");
        }
        // Saving over a file in a known folder must cause neither a Rescan nor an Error.
        EXPECT_TRUE(std::holds_alternative<action::FileChangedOnDisk>(a))
            << "only file reports: " << a.index();
    }
}

TEST_F(WatchCollectionTest, AFolderMovedInIsReportedWithItsFilesThenRescanned) {
    fs::create_directories(root);
    watch(root);
    // Made outside and moved in at once: the watch never saw its file being created.
    test::write_file(temp.path() / "outside" / "sub" / "x.http", "GET /x");
    // Both ends lie under temp, so this is a single rename within one file system, and the folder
    // appears under root with its file already inside.
    fs::rename(temp.path() / "outside" / "sub", root / "sub");
    std::vector<Action> seen =
        harness.wait_until([](const Action& a) { return std::holds_alternative<action::Rescan>(a); });
    // The whole list is compared: the file report has to come first, and nothing else may stand
    // beside the two.
    EXPECT_EQ(seen, (std::vector<Action>{action::FileChangedOnDisk{root / "sub" / "x.http", "GET /x"},
                                         action::Rescan{root}}));
    // The new folder is watched.
    test::write_file(root / "sub" / "y.http", "GET /y");
    seen = harness.wait_until([&](const Action& a) { return reports(a, root / "sub" / "y.http"); });
    EXPECT_EQ(seen.back(), Action(action::FileChangedOnDisk{root / "sub" / "y.http", "GET /y"}));
}

TEST_F(WatchCollectionTest, AFolderMadeInPlaceGivesARescan) {
    fs::create_directories(root);
    watch(root);
    fs::create_directories(root / "made");
    test::write_file(root / "made" / "z.http", "GET /z");
    // The file may come from the new folder's watch or from the listing when it was added.
    bool rescanned = false;
    bool reported = false;
    // The two actions may come in either order and in different batches, so the predicate
    // remembers what it has seen and stops the wait only when it has both.
    harness.wait_until([&](const Action& a) {
        rescanned = rescanned || std::holds_alternative<action::Rescan>(a);
        reported = reported || reports(a, root / "made" / "z.http");
        return rescanned && reported;
    });
    EXPECT_TRUE(rescanned);
    EXPECT_TRUE(reported);
}

TEST_F(WatchCollectionTest, NothingUnderNodeModulesGitOrTargetIsReported) {
    // These two exist before the watch starts, while target is created after it, so both the first
    // walk and the later adding of folders are covered.
    fs::create_directories(root / "node_modules" / "pkg");
    fs::create_directories(root / ".git");
    watch(root);
    test::write_file(root / "node_modules" / "pkg" / "x.http", "GET /x");
    test::write_file(root / ".git" / "y.http", "GET /y");
    test::write_file(root / "target" / "z.http", "GET /z");
    // Creating target is itself a folder change, so a Rescan may be among the actions; only the
    // file reports are checked.
    for (const Action& a : until_sentinel(root)) {
        if (const auto* change = std::get_if<action::FileChangedOnDisk>(&a)) {
            EXPECT_EQ(change->path, root / "sentinel.http");
        }
    }
}

TEST_F(WatchCollectionTest, ACollectionUnderAFolderNamedTargetStillReports) {
    // The ignored names count only below the root, so a target folder above it must not silence
    // the collection.
    const fs::path inside_target = temp.path() / "target" / "api";
    fs::create_directories(inside_target);
    watch(inside_target);
    test::write_file(inside_target / "x.http", "GET /x");
    const std::vector<Action> seen =
        harness.wait_until([&](const Action& a) { return reports(a, inside_target / "x.http"); });
    EXPECT_EQ(seen.back(), Action(action::FileChangedOnDisk{inside_target / "x.http", "GET /x"}));
}

TEST_F(WatchCollectionTest, RunningOutOfWatchesWhenStartingFailsTheWatch) {
    fs::create_directories(root / "a" / "b");
    // Only the root gets its watch; the folders below it are refused. The start must then fail as
    // a whole and not return a watch that covers part of the tree.
    const auto watched = watch_collection(root, harness.runtime().executor(), harness.context(),
                                          running_out_for([&](const fs::path& f) { return f != root; }));
    ASSERT_FALSE(watched.has_value());
    // The error holds just the reason, and the message adds the path. It names the root that was
    // asked for, although the refused folder lay below it.
    EXPECT_EQ(
        cannot_watch_message(root, watched.error()),
        "Cannot watch " + root.native() + ": out of inotify watches (raise fs.inotify.max_user_watches)");
}

TEST_F(WatchCollectionTest, RunningOutOfWatchesLaterIsReportedAndTheRestStaysWatched) {
    fs::create_directories(root);
    // No folder has this name yet, so the start succeeds and the refusal comes only when the
    // folder is created.
    watch(root, running_out_for([](const fs::path& f) { return f.filename() == "late"; }));
    fs::create_directories(root / "late");
    const std::vector<Action> seen =
        harness.wait_until([](const Action& a) { return std::holds_alternative<action::Error>(a); });
    // Once the watch runs there is no return value to carry the failure, so it arrives as an
    // action, and it names the folder that was refused.
    EXPECT_EQ(seen.back(),
              Action(action::Error{"Cannot watch " + (root / "late").native() +
                                   ": out of inotify watches (raise fs.inotify.max_user_watches)"}));
    // The wait ends only on a report from the root, which shows that the root is still watched
    // after the failure.
    until_sentinel(root);
}

TEST_F(WatchCollectionTest, AFolderThatIsNotThereCannotBeWatched) {
    const auto watched = watch_collection(root / "missing", harness.runtime().executor(), harness.context());
    ASSERT_FALSE(watched.has_value());
    // This is the system's text alone, without the path.
    EXPECT_EQ(watched.error(), "No such file or directory");
}

TEST(LoadCollection, PostsTheScannedCollectionOrTheScanError) {
    TempFolder temp;
    TaskHarness harness;
    test::write_file(temp.path() / "a.http", "GET http://a\n");
    ASSERT_TRUE(harness.runtime().block_on(load_collection({temp.path()}, harness.context())).has_value());
    // The task itself succeeds even for a missing folder: the scan error travels inside the posted
    // action, not as a failure of the task.
    ASSERT_TRUE(harness.runtime()
                    .block_on(load_collection({temp.path() / "missing"}, harness.context()))
                    .has_value());
    const std::vector<Action> posted = harness.drain();
    // The loads ran one after the other, so the first action belongs to the folder that exists and
    // the second to the missing one.
    ASSERT_EQ(posted.size(), 2u);
    const auto& loaded = std::get<action::CollectionLoaded>(posted[0]).result;
    ASSERT_TRUE(loaded.has_value());
    EXPECT_EQ(loaded->root, temp.path());
    EXPECT_TRUE(loaded->files.contains(temp.path() / "a.http"));
    EXPECT_EQ(std::get<action::CollectionLoaded>(posted[1]).result,
              std::unexpected((temp.path() / "missing").native() + ": No such file or directory"));
}

}  // namespace
}  // namespace tavelin::app::effects
