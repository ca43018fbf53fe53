/*
 * Feeds watch_collection_loop with hand-made events and checks how it gathers them into batches,
 * what it posts for a batch and when it ends. start opens a channel, keeps the sending half and
 * spawns the loop on the receiver's strand; the tests then push events in, and the harness
 * collects the actions that come out. start has to run before anything is sent. Events carry paths
 * and no text, so a file whose text is expected must be on disk before its event goes out. The
 * loop runs until its sender is gone, and the fixture's destructor waits for that.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <asio/co_spawn.hpp>

#include "app/effects/watch_collection.hpp"
#include "tests/effects/files_watch_support.hpp"

namespace tavelin::app::effects {
namespace {

namespace fs = std::filesystem;
using platform::ChangeEvent;
using platform::ChangeKind;
using platform::EntryKind;
using test::TaskHarness;
using test::TempFolder;
using namespace std::chrono_literals;

// An empty text stands for a path that could not be read as text, such as a deleted file or a
// folder.
Action changed(const fs::path& path, std::optional<std::string> text) {
    return action::FileChangedOnDisk{path, std::move(text)};
}

// The watch loop fed by hand: exactly the events a test chooses, in one batch or several.
struct WatchLoopTest : ::testing::Test {
    void start(std::chrono::milliseconds period = 150ms) {
        auto [events, receiver] = make_watch_channel(harness.runtime().executor());
        sender.emplace(std::move(events));
        // The completion handler shares ownership of the promise, so it is still there when the
        // loop ends, long after start has returned.
        auto done = std::make_shared<std::promise<void>>();
        ended = done->get_future();
        // Taken out beforehand because the next statement moves the receiver away, and the order
        // in which call arguments are evaluated is not fixed.
        const WatchReceiver::Strand strand = receiver.strand();
        asio::co_spawn(strand, watch_collection_loop(root, std::move(receiver), harness.context(), period),
                       [done](std::exception_ptr) { done->set_value(); });
    }
    void send(ChangeKind kind, EntryKind entry, const fs::path& path) {
        sender->send(ChangeEvent{kind, entry, {path}});
    }
    void modified(const fs::path& path) { send(ChangeKind::Modify, EntryKind::Unknown, path); }

    // The sender has to go first: the loop ends only when no sender is left, so waiting before
    // that would run into the bound. The members are destroyed after this body, so the harness and
    // the folder outlive the loop. A test that never called start has no valid future and skips
    // the wait.
    ~WatchLoopTest() override {
        sender.reset();
        if (ended.valid()) {
            EXPECT_EQ(ended.wait_for(30s), std::future_status::ready);
        }
    }

    TempFolder temp;
    fs::path root = temp.path();
    TaskHarness harness;
    // Optional so that a test can drop the sender in the middle and watch the loop end.
    std::optional<WatchSender> sender;
    std::future<void> ended;
};

TEST_F(WatchLoopTest, RepeatedChangesWithinABatchAreReportedOnceEach) {
    test::write_file(root / "a.http", "GET /a");
    test::write_file(root / "b.http", "GET /b");
    start(1s);  // longer than the real period, so that a stalled test thread still fits
    modified(root / "a.http");
    modified(root / "b.http");
    modified(root / "a.http");
    // Three events give two reports: the second event for a.http adds nothing to its batch.
    EXPECT_EQ(harness.wait_for(2),
              (std::vector<Action>{changed(root / "a.http", "GET /a"), changed(root / "b.http", "GET /b")}));
    // A change after the report starts a batch of its own.
    test::write_file(root / "a.http", "GET /a2");
    modified(root / "a.http");
    EXPECT_EQ(harness.wait_for(1), std::vector<Action>{changed(root / "a.http", "GET /a2")});
}

TEST_F(WatchLoopTest, TheDeadlineIsFixedFromTheFirstEvent) {
    test::write_file(root / "a.http", "GET /a");
    start();
    // A steady stream, closer together than the batch period, for ten periods: a deadline that
    // moved with each event would gather it all into one report.
    const auto until = std::chrono::steady_clock::now() + 1500ms;
    while (std::chrono::steady_clock::now() < until) {
        modified(root / "a.http");
        std::this_thread::sleep_for(10ms);
    }
    // A deadline that moved would give one report, after the stream had stopped. Two are enough to
    // rule that out, and they are equal because the file never changes.
    const std::vector<Action> reports = harness.wait_for(2);
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports[0], changed(root / "a.http", "GET /a"));
    EXPECT_EQ(reports[1], changed(root / "a.http", "GET /a"));
}

TEST_F(WatchLoopTest, ARescanFollowsTheFileReportsWhenAFolderCameOrWent) {
    fs::create_directories(root / "sub");
    fs::create_directories(root / "plain-folder");
    test::write_file(root / "x.http", "GET /x");
    test::write_file(root / "y.http", "GET /y");
    // The rescan names the root, whichever folder came or went.
    const Action rescan = action::Rescan{root};
    struct Batch {
        const char* name;
        std::vector<ChangeEvent> events;
        std::vector<Action> expected;
    };
    // Events and disk disagree on purpose in places. The folder "gone" never existed, so its
    // rescan rests on the event alone, while plain-folder comes with an unknown kind and only a
    // look at the disk shows that it is a folder. The removed y.http is still there, so it is
    // reported with its text: the text follows the disk, not the kind of change.
    const std::vector<Batch> batches = {
        {"a folder created, first in the batch",
         {{ChangeKind::Create, EntryKind::Folder, {root / "sub"}},
          {ChangeKind::Modify, EntryKind::Unknown, {root / "x.http"}}},
         {changed(root / "x.http", "GET /x"), rescan}},
        {"a folder removed", {{ChangeKind::Remove, EntryKind::Folder, {root / "gone"}}}, {rescan}},
        {"a creation of unknown kind whose path is a folder",
         {{ChangeKind::Create, EntryKind::Unknown, {root / "plain-folder"}}},
         {rescan}},
        {"files only",
         {{ChangeKind::Create, EntryKind::File, {root / "x.http"}},
          {ChangeKind::Remove, EntryKind::File, {root / "y.http"}}},
         {changed(root / "x.http", "GET /x"), changed(root / "y.http", "GET /y")}},
        {"a modification of a folder", {{ChangeKind::Modify, EntryKind::Unknown, {root / "sub"}}}, {}},
        {"access only", {{ChangeKind::Access, EntryKind::Unknown, {root / "x.http"}}}, {}},
        // Also tells that the batches before posted nothing more.
        {"the last",
         {{ChangeKind::Modify, EntryKind::Unknown, {root / "y.http"}}},
         {changed(root / "y.http", "GET /y")}},
    };
    // Leaves time to send all the events of a batch before its deadline.
    start(500ms);
    std::vector<Action> expected_so_far;
    for (const Batch& batch : batches) {
        SCOPED_TRACE(batch.name);
        for (const ChangeEvent& event : batch.events) sender->send(event);
        expected_so_far.insert(expected_so_far.end(), batch.expected.begin(), batch.expected.end());
        // The events of a silent batch simply run on into the next one. The folder modification
        // and the access are thus checked by the last batch, where any extra action would show up
        // beside the report for y.http.
        if (expected_so_far.empty()) continue;  // nothing to wait for: what follows shows it
        // Waiting for the reports means that this batch has closed before the next events are
        // sent, which keeps the batches apart.
        EXPECT_EQ(harness.wait_for(expected_so_far.size()), expected_so_far);
        expected_so_far.clear();
    }
}

TEST_F(WatchLoopTest, AFileThatCannotBeReadAsTextIsReportedWithoutText) {
    // The length is the five characters of "GET /" and two bytes that cannot occur in UTF-8.
    test::write_file(root / "binary.http", std::string("GET /\xff\xfe", 7));
    // The name passes the path filter, but a folder cannot be read as a file.
    fs::create_directories(root / "folder.http");
    test::write_file(root / "good.http", "GET /good");
    start(1s);
    modified(root / "binary.http");
    send(ChangeKind::Remove, EntryKind::File, root / "deleted.http");
    modified(root / "folder.http");
    modified(root / "good.http");
    // The unreadable paths must not stop the batch: good.http sorts last and still arrives with
    // its text.
    EXPECT_EQ(harness.wait_for(4),
              (std::vector<Action>{
                  changed(root / "binary.http", std::nullopt), changed(root / "deleted.http", std::nullopt),
                  changed(root / "folder.http", std::nullopt), changed(root / "good.http", "GET /good")}));
}

TEST_F(WatchLoopTest, TheLastSenderGoneClosesTheBatchAndEndsTheLoop) {
    test::write_file(root / "a.http", "GET /a");
    start(std::chrono::hours(1));  // the report below cannot have waited for this deadline
    modified(root / "a.http");
    sender.reset();
    // The open batch is posted at once when the channel closes, not dropped.
    EXPECT_EQ(harness.wait_for(1), std::vector<Action>{changed(root / "a.http", "GET /a")});
    // Waiting leaves the future valid, so the destructor can wait on it again, and resetting the
    // empty sender there does nothing.
    EXPECT_EQ(ended.wait_for(30s), std::future_status::ready);
}

TEST_F(WatchLoopTest, AFolderThatCouldNotBeWatchedIsReportedOncePerBatch) {
    test::write_file(root / "a.http", "GET /a");
    start(1s);
    // The portable name for ENOSPC, which the message turns into "out of inotify watches".
    const std::error_code out_of_watches = std::make_error_code(std::errc::no_space_on_device);
    // Failures travel through the same channel as changes, as the error side of an expected.
    sender->send(std::unexpected(platform::WatchError{root / "late", out_of_watches}));
    sender->send(std::unexpected(platform::WatchError{root / "later", out_of_watches}));
    send(ChangeKind::Create, EntryKind::Folder, root / "late");
    modified(root / "a.http");
    // Four sends give three actions. The failures were sent first but are posted last, after the
    // file report and the rescan, and only the first folder, "late", is named.
    EXPECT_EQ(
        harness.wait_for(3),
        (std::vector<Action>{changed(root / "a.http", "GET /a"), action::Rescan{root},
                             action::Error{"Cannot watch " + (root / "late").native() +
                                           ": out of inotify watches (raise fs.inotify.max_user_watches)"}}));
}

}  // namespace
}  // namespace tavelin::app::effects
