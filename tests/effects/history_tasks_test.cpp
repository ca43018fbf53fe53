/*
 * Exercises the tasks that append to and rewrite history.jsonl, on real files below a temporary
 * folder. Each test makes its own runtime, builds tasks that share the fixture's folders, lock and
 * logger, runs them together and waits on a latch until they have ended. It then compares the file
 * with the JSON lines of the expected entries, byte for byte, or looks at the captured log events.
 * The shared lock is what keeps lines whole and writes in order, so tasks on the same file must be
 * given the same one.
 */
#include "app/effects/history_tasks.hpp"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <asio/co_spawn.hpp>

#include <filesystem>
#include <fstream>
#include <functional>
#include <latch>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/model/history_file.hpp"
#include "runtime/blocking.hpp"
#include "runtime/channel.hpp"
#include "tests/effects/fakes/capturing_logger.hpp"
#include "tests/runtime/test_support.hpp"
#include "tests/support/servers.hpp"

namespace tavelin::app::effects {
namespace {

namespace fs = std::filesystem;

using fakes::CapturedEvent;
using fakes::CapturingLogger;

// A missing file and an empty one both read as an empty string, so a test that must tell them
// apart has to ask the filesystem.
std::string read_all(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// The time tells entries apart and the other fields are fixed, so calling entry(1) again gives the
// same JSON line to compare with.
HistoryEntry entry(std::uint64_t at, std::string http = "GET http://h.test/") {
    return HistoryEntry{at, "GET", "http://h.test/", 200, 5, std::nullopt, std::move(http), std::nullopt};
}

class HistoryTasks : public testing::Test {
  protected:
    void SetUp() override {
        auto made = test_support::TempDir::create("history-tasks");
        ASSERT_TRUE(made.has_value()) << made.error();
        dir_.emplace(std::move(*made));
        // The data folder lies two levels down, at data/tavelin, and is only named here, not
        // created. Tests that need it make it themselves.
        dirs_ = platform::AppDirs{dir_->path() / "config", dir_->path() / "data" / "tavelin"};
    }

    TaskContext context(runtime::Runtime& rt) {
        return TaskContext{ActionSender(tx_, nullptr), rt.blocking_executor(), log_};
    }
    fs::path history_file() const { return dirs_.data_dir / "history.jsonl"; }

    // Runs the tasks at once on the workers and waits for all of them to end.
    void run_all(runtime::Runtime& rt, std::vector<asio::awaitable<void>> tasks) {
        // The handler counts down for a task that threw as well, so the wait ends either way and
        // the exception is dropped. The latch is held by reference, which works because this
        // function stays here until the count reaches zero. An empty list returns at once.
        std::latch ended(static_cast<std::ptrdiff_t>(tasks.size()));
        for (asio::awaitable<void>& task : tasks) {
            asio::co_spawn(rt.executor(), std::move(task),
                           [&ended](const std::exception_ptr&) { ended.count_down(); });
        }
        ended.wait();
    }

    std::optional<test_support::TempDir> dir_;
    platform::AppDirs dirs_;
    // One lock for the whole fixture: with a lock per task, nothing would keep the writes apart.
    std::shared_ptr<runtime::AsyncMutex> lock_ = std::make_shared<runtime::AsyncMutex>();
    std::shared_ptr<CapturingLogger> log_ = std::make_shared<CapturingLogger>();
    // The receiving end is dropped right away, so posted actions cannot be read back. These tests
    // judge by the file and the log.
    runtime::Sender<Action> tx_ = runtime::make_channel<Action>().first;
};

TEST_F(HistoryTasks, AppendCreatesTheMissingDataFolder) {
    runtime::Runtime rt = runtime::test::make_runtime();
    // Makes sure the folder really is missing, or the append would prove nothing about creating
    // it.
    ASSERT_FALSE(fs::exists(dirs_.data_dir));
    std::vector<asio::awaitable<void>> tasks;
    tasks.push_back(append_history(effect::AppendHistory{entry(1)}, dirs_, lock_, context(rt)));
    run_all(rt, std::move(tasks));
    EXPECT_EQ(read_all(history_file()), entry(1).to_json_line());

    // The vector was moved from, which leaves its contents unspecified; clear makes it empty for
    // reuse.
    tasks.clear();
    tasks.push_back(append_history(effect::AppendHistory{entry(2)}, dirs_, lock_, context(rt)));
    run_all(rt, std::move(tasks));
    EXPECT_EQ(read_all(history_file()), entry(1).to_json_line() + entry(2).to_json_line());
    EXPECT_TRUE(log_->events().empty());
}

TEST_F(HistoryTasks, ConcurrentAppendsNeverInterleaveLines) {
    // Several workers and blocking threads, so that appends could overlap if the lock did not keep
    // them apart.
    runtime::Runtime rt = runtime::test::make_runtime({.worker_threads = 4, .blocking_threads = 8});
    // Lines longer than a page, which the system may write in parts.
    constexpr std::uint64_t count = 64;
    constexpr std::size_t padding = 40'000;
    std::vector<asio::awaitable<void>> tasks;
    // Each entry has its own number in the URL and a body of one repeated letter: 0 gives 'a', 27
    // gives 'b'. Bytes of another line mixed in would therefore show.
    for (std::uint64_t i = 0; i < count; ++i) {
        const std::string http =
            "POST http://h.test/" + std::to_string(i) + "\n\n" + std::string(padding, 'a' + i % 26);
        tasks.push_back(append_history(effect::AppendHistory{entry(i, http)}, dirs_, lock_, context(rt)));
    }
    run_all(rt, std::move(tasks));

    const std::string text = read_all(history_file());
    // The limit is one above the expected 64, so a surplus entry would be read as the 65th and
    // fail the size check instead of being cut off.
    const std::vector<HistoryEntry> read = state::parse_history(text, count + 1);
    ASSERT_EQ(read.size(), count);
    std::set<std::uint64_t> seen;
    std::string expected_bytes;
    // The order of the appends is not fixed, so each body is checked against its own entry's
    // number, and the expected bytes are put together in the order read.
    for (const HistoryEntry& e : read) {
        seen.insert(e.at);
        EXPECT_EQ(e.http, "POST http://h.test/" + std::to_string(e.at) + "\n\n" +
                              std::string(padding, static_cast<char>('a' + e.at % 26)));
        expected_bytes += e.to_json_line();
    }
    // 64 entries with 64 different times: none was lost and none written twice.
    EXPECT_EQ(seen.size(), count);
    EXPECT_EQ(text, expected_bytes);  // nothing but whole lines
    EXPECT_TRUE(log_->events().empty());
}

TEST_F(HistoryTasks, RewriteWithNoEntriesLeavesAnEmptyFile) {
    runtime::Runtime rt = runtime::test::make_runtime();
    fs::create_directories(dirs_.data_dir);
    // Starts with one entry, so the size of 0 below shows that the old contents were replaced.
    ASSERT_TRUE(
        test_support::write_file(dirs_.data_dir / "history.jsonl", entry(1).to_json_line()).has_value());
    std::vector<asio::awaitable<void>> tasks;
    tasks.push_back(rewrite_history(effect::RewriteHistory{}, dirs_, lock_, context(rt)));
    run_all(rt, std::move(tasks));
    // Checked before the size, because "empty" must mean an existing file with nothing in it, not
    // a missing one.
    ASSERT_TRUE(fs::is_regular_file(history_file()));
    EXPECT_EQ(fs::file_size(history_file()), 0U);

    // Into a data folder that is not there yet: made, with an empty file.
    fs::remove_all(dirs_.data_dir);
    tasks.clear();
    tasks.push_back(rewrite_history(effect::RewriteHistory{}, dirs_, lock_, context(rt)));
    run_all(rt, std::move(tasks));
    ASSERT_TRUE(fs::is_regular_file(history_file()));
    EXPECT_EQ(fs::file_size(history_file()), 0U);
    EXPECT_TRUE(log_->events().empty());
}

// The lock serves tasks in the order they ask: a rewrite replaces the appends queued
// before it and the append queued after it follows. Nothing is written while another holds it.
TEST_F(HistoryTasks, WritesWaitForTheLockAndTakeItInTheOrderTheyAsked) {
    // One worker: the tasks reach the lock in the order they were started. One blocking
    // thread: a file call that a task made without the lock would run before the probe's.
    runtime::Runtime rt = runtime::test::make_runtime({.worker_threads = 1, .blocking_threads = 1});
    // Taken before any task starts, so the four writes have to queue. The permit is later moved
    // into the last task, which releases it; kept in this scope, it would leave the writes and
    // run_all waiting forever.
    std::optional<runtime::Permit> held = lock_->try_lock();
    ASSERT_TRUE(held.has_value());

    std::vector<asio::awaitable<void>> tasks;
    tasks.push_back(append_history(effect::AppendHistory{entry(1)}, dirs_, lock_, context(rt)));
    tasks.push_back(append_history(effect::AppendHistory{entry(2)}, dirs_, lock_, context(rt)));
    tasks.push_back(rewrite_history(effect::RewriteHistory{{entry(3)}}, dirs_, lock_, context(rt)));
    tasks.push_back(append_history(effect::AppendHistory{entry(4)}, dirs_, lock_, context(rt)));
    // Started last, so it runs once every task before it waits at the lock.
    auto written_while_held = std::make_shared<bool>(true);
    // The lambda takes its values as parameters instead of captures. Parameters are kept in the
    // coroutine's frame, while captures would live in the lambda object, which is gone before the
    // body runs.
    tasks.push_back([](runtime::Permit permit, runtime::BlockingExecutor blocking, fs::path data_dir,
                       std::shared_ptr<bool> written) -> asio::awaitable<void> {
        // The look runs on the single blocking thread, behind any file call already queued there.
        // If the look itself fails, value_or(true) counts it as written, so the test fails rather
        // than passing without evidence.
        auto look = [data_dir] { return fs::exists(data_dir); };
        *written = (co_await runtime::spawn_blocking(blocking, std::move(look))).value_or(true);
        // Released only after the look is done; from here the queued writes can go on.
        permit.release();
    }(std::move(*held), rt.blocking_executor(), dirs_.data_dir, written_while_held));
    run_all(rt, std::move(tasks));

    EXPECT_FALSE(*written_while_held);
    EXPECT_EQ(read_all(history_file()), entry(3).to_json_line() + entry(4).to_json_line());
}

TEST_F(HistoryTasks, AFailedAppendLogsOneWarningAndNothingElse) {
    struct Case {
        std::string name;
        std::function<void(const platform::AppDirs&)> arrange;
        std::string message;
    };
    const std::vector<Case> cases = {
        {"the file is a folder",
         [](const platform::AppDirs& dirs) { fs::create_directories(dirs.data_dir / "history.jsonl"); },
         "history: Is a directory"},
        {"the data folder is a file",
         [](const platform::AppDirs& dirs) {
             // data_dir is data/tavelin below the temporary folder, so its grandparent is that
             // folder. A plain file is then put at data, and tavelin cannot be made inside it.
             fs::create_directories(dirs.data_dir.parent_path().parent_path());
             ASSERT_TRUE(test_support::write_file(dirs.data_dir.parent_path(), "not a folder").has_value());
         },
         "history: Not a directory"},
        // A FIFO without a reader must not hold the task, and the lock, forever.
        {"the file is a FIFO",
         [](const platform::AppDirs& dirs) {
             fs::create_directories(dirs.data_dir);
             // Opening a FIFO for writing without blocking fails at once when nobody reads it,
             // which gives the message expected below. A blocking open would wait for a reader.
             ASSERT_EQ(::mkfifo((dirs.data_dir / "history.jsonl").c_str(), 0600), 0);
         },
         "history: No such device or address"},
    };
    runtime::Runtime rt = runtime::test::make_runtime();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears what the previous case left behind, be it a folder, a plain file or a FIFO inside
        // a folder. On the first pass there is nothing to remove, which is no error.
        fs::remove_all(dirs_.data_dir.parent_path());
        c.arrange(dirs_);
        // A fresh logger for each case, so the count below starts from zero.
        auto log = std::make_shared<CapturingLogger>();
        std::vector<asio::awaitable<void>> tasks;
        tasks.push_back(append_history(effect::AppendHistory{entry(1)}, dirs_, lock_,
                                       TaskContext{ActionSender(tx_, nullptr), rt.blocking_executor(), log}));
        run_all(rt, std::move(tasks));

        const std::vector<CapturedEvent> events = log->events();
        // Must stop the test on a wrong count, since the next lines index the first event.
        ASSERT_EQ(events.size(), 1U);
        EXPECT_EQ(events[0].level, logging::Level::Warn);
        EXPECT_EQ(events[0].target, "tavelin_app::effects");
        EXPECT_EQ(events[0].message, c.message);
        EXPECT_TRUE(events[0].fields.empty());

        // A rewrite that fails the same way is silent.
        tasks.clear();
        tasks.push_back(
            rewrite_history(effect::RewriteHistory{{entry(2)}}, dirs_, lock_,
                            TaskContext{ActionSender(tx_, nullptr), rt.blocking_executor(), log}));
        run_all(rt, std::move(tasks));
        // The one event is still the append's warning. That the rewrite ended at all also shows
        // that the failed append gave the lock back, as both use the same one.
        EXPECT_EQ(log->events().size(), 1U);
    }
}

}  // namespace
}  // namespace tavelin::app::effects
