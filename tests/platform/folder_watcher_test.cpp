/*
 * Checks that a folder tree is watched live: changes below the root arrive as results through a
 * callback, and folders that cannot be watched arrive as errors. The watcher calls back on its own
 * thread, so a Collector stores the results under a lock and the tests block until an expected one
 * arrives. To show that something is not reported, a test writes a sentinel file and searches what
 * came before it. Two tests replace the inotify call that adds a watch, to produce errors that are
 * hard to provoke otherwise.
 */
#include "platform/folder_watcher.hpp"
#include "platform/inotify_watcher.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/inotify.h>
#include <unistd.h>

namespace tavelin::platform {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

class TempFolder {
  public:
    TempFolder() {
        std::string pattern = (fs::temp_directory_path() / "tavelin-watch-XXXXXX").native();
        // Without its folder the test would go on to write to a path that does not exist, so the
        // program stops here.
        if (::mkdtemp(pattern.data()) == nullptr) std::abort();
        path_ = pattern;
    }
    ~TempFolder() {
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    const fs::path& path() const { return path_; }

  private:
    fs::path path_;
};

void write_file(const fs::path& path, std::string_view text) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

// Collects what a watcher reports; waits for what a test expects.
class Collector {
  public:
    WatchCallback callback() {
        // The returned function keeps a pointer to this collector, which therefore has to outlive
        // the watcher that calls it.
        return [this](WatchResult result) {
            const std::lock_guard guard(lock_);
            results_.push_back(std::move(result));
            arrived_.notify_all();
        };
    }

    // Waits (with a generous bound) until a result satisfies `match`; every result up to it.
    std::vector<WatchResult> wait_for(const std::function<bool(const WatchResult&)>& match) {
        std::unique_lock guard(lock_);
        // The bound matters only when the result does not come; a match ends the wait at once. The
        // position is kept between wake-ups, so a result already looked at is not matched again,
        // and on a match it stays on the matching result.
        const bool found = arrived_.wait_for(guard, 30s, [&] {
            for (; seen_ < results_.size(); ++seen_) {
                if (match(results_[seen_])) return true;
            }
            return false;
        });
        EXPECT_TRUE(found) << "the awaited change never came";
        // Takes everything up to and including the match. With three results and a match on the
        // second, seen_ is 1, two are returned and one stays for the next wait. After a timeout
        // all results seen so far are taken.
        std::vector<WatchResult> upto(
            results_.begin(), results_.begin() + static_cast<std::ptrdiff_t>(seen_ + (found ? 1 : 0)));
        results_.erase(results_.begin(), results_.begin() + static_cast<std::ptrdiff_t>(upto.size()));
        // The results looked at are gone from the front, so the next search starts at the first
        // one left.
        seen_ = 0;
        return upto;
    }

  private:
    std::mutex lock_;
    std::condition_variable arrived_;
    std::vector<WatchResult> results_;  // guarded by lock_
    std::size_t seen_ = 0;              // guarded by lock_
};

// Matches a change of this kind that names exactly this one path; an error does not match. Kind
// and path are copied into the function because it is used after the arguments are gone.
std::function<bool(const WatchResult&)> event(ChangeKind kind, const fs::path& path) {
    return [kind, path](const WatchResult& r) {
        return r && r->kind == kind && r->paths == std::vector<fs::path>{path};
    };
}

// Looser than event: the path may stand anywhere among the paths of a change of any kind. Errors
// are passed over.
bool mentions(const std::vector<WatchResult>& results, const fs::path& path) {
    for (const WatchResult& r : results) {
        if (r && std::find(r->paths.begin(), r->paths.end(), path) != r->paths.end()) return true;
    }
    return false;
}

// Shared setup for tests on a real watcher. Watching starts with an explicit call, so a test can
// first create files and folders that must already exist at that moment.
struct WatcherTest : ::testing::Test {
    void watch(WatchOptions options = {}) {
        auto started = watch_folder_tree(root, collector.callback(), std::move(options));
        ASSERT_TRUE(started.has_value()) << started.error().message();
        watcher = std::move(*started);
    }
    // Everything reported up to a file written now.
    std::vector<WatchResult> until_sentinel() {
        // The sentinel replaces a fixed sleep. It relies on changes being reported in the order
        // they happen: once its creation has arrived, a report of an earlier change would have
        // arrived before it.
        write_file(root / "sentinel", "s");
        return collector.wait_for(event(ChangeKind::Create, root / "sentinel"));
    }

    TempFolder temp;
    fs::path root = temp.path();
    Collector collector;
    // Declared last and so destroyed first: its thread has to end before the collector it reports
    // to and the folder it watches go away.
    std::unique_ptr<FolderWatcher> watcher;
};

TEST_F(WatcherTest, ReportsCreationModificationAndRemovalOfAFile) {
    watch();
    write_file(root / "a.http", "one");
    collector.wait_for([&](const WatchResult& r) {
        return r && r->kind == ChangeKind::Create && r->entry == EntryKind::File &&
               r->paths == std::vector<fs::path>{root / "a.http"};
    });
    {
        // The block closes the stream, which flushes the text, before the test waits for the
        // modification.
        std::ofstream out(root / "a.http", std::ios::app);
        out << "two";
    }
    collector.wait_for(event(ChangeKind::Modify, root / "a.http"));
    fs::remove(root / "a.http");
    collector.wait_for([&](const WatchResult& r) {
        return r && r->kind == ChangeKind::Remove && r->entry == EntryKind::File &&
               r->paths == std::vector<fs::path>{root / "a.http"};
    });
}

TEST_F(WatcherTest, ReadingAFileIsNoChange) {
    // Written before watching starts, so that the creation itself is not reported and any mention
    // of the file would come from reading it.
    write_file(root / "a.http", "one");
    watch();
    std::ifstream in(root / "a.http");
    std::string text;
    in >> text;
    in.close();
    EXPECT_FALSE(mentions(until_sentinel(), root / "a.http"));
}

TEST_F(WatcherTest, AFolderMovedInIsWatchedAndItsEntriesAreReported) {
    watch();
    // A sibling of the root, because rename does not work across file systems and the two then
    // normally share one.
    const fs::path outside = temp.path().parent_path() / (temp.path().filename().native() + "-outside");
    fs::create_directories(outside / "sub" / "deeper");
    write_file(outside / "sub" / "x.http", "x");
    write_file(outside / "sub" / "deeper" / "y.http", "y");
    // The files were made before the move and cause no events of their own in the tree. The
    // watcher has to walk the arriving folder to report them.
    fs::rename(outside / "sub", root / "sub");
    fs::remove_all(outside);

    std::vector<WatchResult> seen =
        collector.wait_for(event(ChangeKind::Create, root / "sub" / "deeper" / "y.http"));
    // The wait ended with the deepest file, so these checks also require the folder and the
    // shallower file to be reported before it.
    EXPECT_TRUE(mentions(seen, root / "sub"));
    EXPECT_TRUE(mentions(seen, root / "sub" / "x.http"));
    // Both levels are watched from now on.
    write_file(root / "sub" / "deeper" / "z.http", "z");
    collector.wait_for(event(ChangeKind::Create, root / "sub" / "deeper" / "z.http"));
}

TEST_F(WatcherTest, AFolderMovedOutIsNoLongerReported) {
    fs::create_directories(root / "sub");
    watch();
    const fs::path outside = temp.path().parent_path() / (temp.path().filename().native() + "-gone");
    // An inotify watch belongs to the folder itself and not to its path. Unless the watch is
    // dropped after the move, the write below would still be reported, under the old name
    // root/sub.
    fs::rename(root / "sub", outside);
    collector.wait_for([&](const WatchResult& r) {
        return r && r->kind == ChangeKind::Remove && r->entry == EntryKind::Folder &&
               r->paths == std::vector<fs::path>{root / "sub"};
    });
    write_file(outside / "x.http", "x");
    const auto seen = until_sentinel();
    // This folder now lies outside the fixture's own and would otherwise be left behind.
    fs::remove_all(outside);
    EXPECT_FALSE(mentions(seen, root / "sub" / "x.http"));
}

TEST_F(WatcherTest, SkippedFoldersAreNotWatchedButTheirCreationIsReported) {
    fs::create_directories(root / "node_modules" / "pkg");
    // The function receives a folder's name and returns true to skip it. One skipped folder exists
    // before watching starts and the other is created later, so both ways of adding a watch are
    // covered.
    watch({[](const fs::path& name) { return name == "node_modules" || name == "target"; }});
    write_file(root / "node_modules" / "pkg" / "x.http", "x");
    fs::create_directories(root / "target" / "debug");
    write_file(root / "target" / "debug" / "y.http", "y");
    const auto seen = until_sentinel();
    // The new folder is an entry of the watched root and is reported as such. Its subfolder would
    // be seen only through a watch on target itself.
    EXPECT_TRUE(mentions(seen, root / "target"));
    EXPECT_FALSE(mentions(seen, root / "node_modules" / "pkg" / "x.http"));
    EXPECT_FALSE(mentions(seen, root / "target" / "debug"));
}

TEST_F(WatcherTest, LostNotificationsAreReportedAsAFolderChangeAtTheRoot) {
    std::mutex lock;
    std::condition_variable opened;
    bool open = false;
    Collector after;
    bool first = true;
    // The first report holds the watcher's thread until the test lets go, so the system's
    // queue fills up meanwhile.
    auto callback = [&, forward = after.callback()](WatchResult result) {
        // Only the callback uses this flag. The first result is swallowed after the hold, and
        // later ones go on to the second collector.
        if (first) {
            first = false;
            std::unique_lock guard(lock);
            opened.wait(guard, [&] { return open; });
            return;
        }
        forward(std::move(result));
    };
    auto started = watch_folder_tree(root, callback);
    ASSERT_TRUE(started.has_value());
    // Any first change will do; its report is what puts the watcher's thread on hold.
    write_file(root / "first", "1");

    // The fallback stays in place if the limit's file cannot be opened. With a limit of 16384, the
    // loop makes 16384 files and thus 32768 events.
    int queue_limit = 16384;
    std::ifstream("/proc/sys/fs/inotify/max_queued_events") >> queue_limit;
    // Each new empty file is two events, its creation and its closing: twice what the queue
    // holds, whatever the watcher had already read before the test held it.
    for (int i = 0; i < queue_limit; ++i) {
        const int fd =
            ::open((root / ("f" + std::to_string(i))).c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
        ASSERT_GE(fd, 0);
        ::close(fd);
    }
    {
        // Set under the lock, so that the change cannot fall between the callback's check and its
        // going to sleep, where the wake-up would be lost.
        const std::lock_guard guard(lock);
        open = true;
    }
    opened.notify_all();
    // The lost events cannot be named one by one, so a single change at the root stands for them
    // and tells the receiver that the whole tree may differ.
    after.wait_for([&](const WatchResult& r) {
        return r && r->kind == ChangeKind::Create && r->entry == EntryKind::Folder &&
               r->paths == std::vector<fs::path>{root};
    });
    // Ends the watcher's thread while the lock, the flags and the collector its callback refers to
    // still exist.
    started->reset();
}

TEST(Watcher, RunningOutOfWatchesFailsTheStartWithTheFolderAndAClearReason) {
    TempFolder temp;
    fs::create_directories(temp.path() / "a" / "b");
    Collector collector;
    InotifyCalls calls;
    // Replaces the system call but keeps its contract here: a watch number on success, a negative
    // errno on failure. One nested folder fails and the rest are really watched.
    calls.add_watch = [&](int fd, const fs::path& folder, std::uint32_t mask) {
        if (folder == temp.path() / "a" / "b") return -ENOSPC;
        const int wd = ::inotify_add_watch(fd, folder.c_str(), mask);
        return wd >= 0 ? wd : -errno;
    };
    const auto started = watch_with_inotify(temp.path(), collector.callback(), {}, calls);
    ASSERT_FALSE(started.has_value());
    // The error names the folder that failed and not the root that was asked for.
    EXPECT_EQ(started.error().path, temp.path() / "a" / "b");
    EXPECT_EQ(started.error().message(), "out of inotify watches (raise fs.inotify.max_user_watches)");
}

// The same failure as above, but after the start: now it comes through the callback as an error
// with the folder's path. The file written afterwards shows that the root is still watched.
TEST(Watcher, AFolderCreatedLaterThatCannotBeWatchedIsReportedAndWatchingGoesOn) {
    TempFolder temp;
    Collector collector;
    InotifyCalls calls;
    calls.add_watch = [&](int fd, const fs::path& folder, std::uint32_t mask) {
        if (folder.filename() == "late") return -ENOSPC;
        const int wd = ::inotify_add_watch(fd, folder.c_str(), mask);
        return wd >= 0 ? wd : -errno;
    };
    auto started = watch_with_inotify(temp.path(), collector.callback(), {}, calls);
    ASSERT_TRUE(started.has_value());
    fs::create_directories(temp.path() / "late");
    collector.wait_for([&](const WatchResult& r) {
        return !r && r.error().path == temp.path() / "late" &&
               r.error().code == std::errc::no_space_on_device;
    });
    write_file(temp.path() / "still", "x");
    collector.wait_for(event(ChangeKind::Create, temp.path() / "still"));
}

TEST(Watcher, ARootThatIsNotAFolderCannotBeWatched) {
    TempFolder temp;
    write_file(temp.path() / "file", "x");
    Collector collector;
    // Each root with the system's message for it: a missing path and a plain file are told apart.
    const std::pair<fs::path, std::string> cases[] = {
        {temp.path() / "missing", "No such file or directory"},
        {temp.path() / "file", "Not a directory"},
    };
    for (const auto& [root, message] : cases) {
        SCOPED_TRACE(root);
        const auto started = watch_folder_tree(root, collector.callback());
        ASSERT_FALSE(started.has_value());
        EXPECT_EQ(started.error().path, root);
        EXPECT_EQ(started.error().message(), message);
    }
}

TEST(Watcher, DestroyingTheWatcherStopsItsThreadAndItsReports) {
    TempFolder temp;
    // Atomic, because the watcher's thread and the test both use these without a lock.
    std::atomic<int> calls_after{0};
    std::atomic<bool> destroyed{false};
    {
        // The watcher lives inside this block and is destroyed at its end. The flag is raised only
        // after that, so the reports made while it was alive are not counted.
        auto started = watch_folder_tree(temp.path(), [&](WatchResult) {
            if (destroyed) ++calls_after;
        });
        ASSERT_TRUE(started.has_value());
        write_file(temp.path() / "a", "a");
    }
    destroyed = true;
    write_file(temp.path() / "b", "b");
    EXPECT_EQ(calls_after, 0);
}

}  // namespace
}  // namespace tavelin::platform
