// The daily log files, with an injected clock: names, line format, pruning, the midnight
// rollover, the bounded queue and appending across runs.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "logging/file_logger.hpp"
#include "logging/init.hpp"
#include "logging/line_format.hpp"
#include "logging/log_folder.hpp"
#include "tests/logging/scratch_folder.hpp"

namespace tavelin::logging {
namespace {

using namespace std::chrono;
using test::mode_of;
using test::read_text;
using test::ScratchFolder;
using test::write_text;

// Reads its arguments as UTC, since sys_days has no time zone, so the results do not depend on the
// machine's settings.
TimePoint at(int y, unsigned mo, unsigned d, int h, int mi, int s, int us = 0) {
    return TimePoint(sys_days(year(y) / month(mo) / day(d)) + hours(h) + minutes(mi) + seconds(s) +
                     microseconds(us));
}

// A clock the test moves; read from every thread that logs.
class TestClock {
  public:
    // The time is kept as a bare tick count so that it fits in an atomic; clock() turns it back
    // into a time point.
    explicit TestClock(TimePoint start) : now_(start.time_since_epoch().count()) {}
    void set(TimePoint time) { now_.store(time.time_since_epoch().count()); }
    // The returned function holds a pointer to this object, so the TestClock must outlive every
    // logger that was given it.
    Clock clock() {
        return [this] { return TimePoint(TimePoint::duration(now_.load())); };
    }

  private:
    std::atomic<TimePoint::rep> now_;
};

// A newline ends a line and does not begin another: "a\nb\n" gives two lines, not three. Text
// after the last newline is kept as a line of its own, so a half-written one would show up.
std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find('\n', start);
        // Without a further newline, end is npos and the length becomes huge; substr() cuts it to
        // what is left.
        lines.push_back(text.substr(start, end - start));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return lines;
}

// Sorted because a directory is listed in no particular order. Folders are listed along with
// files.
std::vector<std::string> folder_names(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    std::ranges::sort(names);
    return names;
}

// The fraction always has six digits, so 7 µs becomes .000007. Without fields, nothing follows the
// message, not even a space. Line breaks and the escape character are written out as visible text,
// while a tab passes through as it is.
TEST(LogLine, Format) {
    EXPECT_EQ(format_line(at(2024, 3, 9, 23, 59, 59, 500000), Level::Info, "tavelin_gui", "starting",
                          {{"version", "0.2.2"}, {"curl", "libcurl/7.88.1 OpenSSL/3.0.11"}}),
              "2024-03-09T23:59:59.500000Z INFO tavelin_gui: starting version=0.2.2 curl=libcurl/7.88.1 "
              "OpenSSL/3.0.11\n");
    EXPECT_EQ(format_line(at(1999, 12, 31, 0, 0, 0, 7), Level::Trace, "tavelin_app::app", "action", {}),
              "1999-12-31T00:00:00.000007Z TRACE tavelin_app::app: action\n");
    // One event stays one line, whatever its texts hold.
    EXPECT_EQ(format_line(at(2024, 1, 2, 3, 4, 5), Level::Warn, "tavelin_app::effects", "history: disk\nfull",
                          {{"path", "a\r\nb\x1b[31m\tc"}}),
              "2024-01-02T03:04:05.000000Z WARN tavelin_app::effects: history: disk\\nfull "
              "path=a\\r\\nb\\x1b[31m\tc\n");
    EXPECT_EQ(level_name(Level::Debug), "DEBUG");
    EXPECT_EQ(level_name(Level::Error), "ERROR");
}

TEST(LogFileName, DatesInTheName) {
    EXPECT_EQ(log_file_name(sys_days(year(2024) / 3 / 9)), "tavelin.2024-03-09.log");
    struct Case {
        const char* name;
        std::optional<sys_days> day;
    };
    // The whole name has to match, with two-digit months, hyphens in the date and nothing after
    // ".log". The shape alone is not enough: 2024 is a leap year and has a 29 February, but 2023
    // does not.
    const Case cases[] = {
        {"tavelin.2024-03-09.log", sys_days(year(2024) / 3 / 9)},
        {"tavelin.2024-02-29.log", sys_days(year(2024) / 2 / 29)},
        {"tavelin.2023-02-29.log", std::nullopt},
        {"tavelin.2024-3-09.log", std::nullopt},
        {"tavelin.2024-03-09.log.gz", std::nullopt},
        {"tavelin.2024-03-09-log", std::nullopt},
        {"tavelin.2024+03+09.log", std::nullopt},
        {"other.2024-03-09.log", std::nullopt},
        {"tavelin.notes.log", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(log_file_day(c.name), c.day);
    }
}

// Each test has its own scratch folder and a clock that stands at noon on 9 March 2024 until it is
// moved, so the day's file is tavelin.2024-03-09.log. A guard made in a test body is destroyed
// before these members, which it needs, as its clock points into clock_.
class LogFolder : public ::testing::Test {
  protected:
    platform::AppDirs dirs() const { return {scratch_.path() / "config", scratch_.path() / "data"}; }
    std::filesystem::path logs() const { return dirs().log_dir(); }

    // Sets up logging as main does, with the test's clock.
    LogGuard start(const std::optional<std::string>& variable = std::nullopt) {
        auto guard = init_logging(dirs(), variable, clock_.clock());
        // There are two layers to look through: the result may be an error, and a good result may
        // still be empty when logging is off. Either way there is no guard to return, so the test
        // program ends here.
        if (!guard || !*guard) {
            ADD_FAILURE() << "no logging";
            std::abort();
        }
        return std::move(**guard);
    }

    ScratchFolder scratch_;
    TestClock clock_{at(2024, 3, 9, 12, 0, 0)};
};

TEST_F(LogFolder, NineDatedFilesArePrunedToSixByCreationBeforeTheDaysFileIsOpened) {
    std::filesystem::create_directories(logs());
    // Created in this order, which is not the order of their dates: the first three go.
    const char* created[] = {"2024-02-25", "2024-03-01", "2024-02-20", "2024-03-02", "2024-03-03",
                             "2024-03-04", "2024-03-05", "2024-03-06", "2024-03-07"};
    for (const char* date : created) {
        write_text(logs() / (std::string("tavelin.") + date + ".log"), "old\n");
        // Apart far enough for file systems that stamp times coarsely.
        std::this_thread::sleep_for(milliseconds(20));
    }
    // Not dated log files: never touched.
    write_text(logs() / "tavelin.notes.log", "");
    write_text(logs() / "tavelin.2024-01-01.log.old", "");
    // A folder is not a log file even when its name fits. It stays, and it does not use up one of
    // the six places either.
    std::filesystem::create_directory(logs() / "tavelin.2024-01-02.log");

    LogGuard guard = start();
    // Of the nine dated files three are gone and six stay. With the day's own file that makes
    // seven, next to the three entries that pruning passes over.
    EXPECT_EQ(folder_names(logs()),
              (std::vector<std::string>{"tavelin.2024-01-01.log.old", "tavelin.2024-01-02.log",
                                        "tavelin.2024-03-02.log", "tavelin.2024-03-03.log",
                                        "tavelin.2024-03-04.log", "tavelin.2024-03-05.log",
                                        "tavelin.2024-03-06.log", "tavelin.2024-03-07.log",
                                        "tavelin.2024-03-09.log", "tavelin.notes.log"}));
}

TEST_F(LogFolder, SixOrFewerAreKept) {
    std::filesystem::create_directories(logs());
    for (const char* date :
         {"2024-03-01", "2024-03-02", "2024-03-03", "2024-03-04", "2024-03-05", "2024-03-06"}) {
        write_text(logs() / (std::string("tavelin.") + date + ".log"), "");
    }
    LogGuard guard = start();
    // Six old files and the new one. Pruning counts before the day's file exists; counting it as
    // well would have cost one of the six.
    EXPECT_EQ(folder_names(logs()).size(), 7U);
}

TEST_F(LogFolder, TheFirstLineOfARunAndThePrivateModes) {
    {
        // The inner block ends the guard's life before the file is read. Lines pass through a
        // queue to a writer, so a read while the guard is alive could miss some.
        LogGuard guard = start();
        event(guard.logger(), Level::Info, "tavelin_gui", "starting", [] {
            return std::vector<Field>{{"version", "0.2.2"}, {"curl", "libcurl/7.88.1"}};
        });
        // Below the level that is logged when no filter is given, so the exact comparison below
        // expects no trace of it.
        event(guard.logger(), Level::Debug, "tavelin_gui", "not by default");
    }
    EXPECT_EQ(read_text(logs() / "tavelin.2024-03-09.log"),
              "2024-03-09T12:00:00.000000Z INFO tavelin_gui: starting version=0.2.2 curl=libcurl/7.88.1\n");
    EXPECT_EQ(mode_of(dirs().data_dir), 0700U);
    EXPECT_EQ(mode_of(logs()), 0700U);
    EXPECT_EQ(mode_of(logs() / "tavelin.2024-03-09.log"), 0600U);
}

TEST_F(LogFolder, TwoRunsOnOneDayAppendToOneFile) {
    for (const char* run : {"first", "second"}) {
        LogGuard guard = start();
        event(guard.logger(), Level::Info, "tavelin_gui", run);
        // The first guard is still alive here, yet its line must read 12:00: a line carries the
        // time it was logged, not the time it was written. The second pass then starts at 18:30.
        clock_.set(at(2024, 3, 9, 18, 30, 0));
    }
    EXPECT_EQ(read_text(logs() / "tavelin.2024-03-09.log"),
              "2024-03-09T12:00:00.000000Z INFO tavelin_gui: first\n"
              "2024-03-09T18:30:00.000000Z INFO tavelin_gui: second\n");
}

TEST_F(LogFolder, ARunThatSpansMidnightUtcGoesOnInTheNextDaysFile) {
    // The last microsecond of the day; the clock then moves on by exactly one.
    clock_.set(at(2024, 3, 9, 23, 59, 59, 999999));
    {
        LogGuard guard = start();
        event(guard.logger(), Level::Info, "tavelin_gui", "before");
        clock_.set(at(2024, 3, 10, 0, 0, 0));
        // Both lines may still be queued together, so it is the time of each line that must choose
        // its file, not the time at which the writer gets to it.
        event(guard.logger(), Level::Info, "tavelin_gui", "after");
        event(guard.logger(), Level::Warn, "tavelin_gui", "later");
    }
    EXPECT_EQ(read_text(logs() / "tavelin.2024-03-09.log"),
              "2024-03-09T23:59:59.999999Z INFO tavelin_gui: before\n");
    EXPECT_EQ(read_text(logs() / "tavelin.2024-03-10.log"),
              "2024-03-10T00:00:00.000000Z INFO tavelin_gui: after\n"
              "2024-03-10T00:00:00.000000Z WARN tavelin_gui: later\n");
}

TEST_F(LogFolder, TheFilterDecidesAndFieldsOfDroppedEventsAreNeverBuilt) {
    int built = 0;
    {
        // The filter names one target at trace level. It also covers targets below it, such as
        // tavelin_app::app, and lets nothing else through, not even an error from glfw.
        LogGuard guard = start("tavelin_app=trace");
        // Handed over as a function so that the cost of building fields falls only on events that
        // pass the filter. Three events share it, and the counter must end at 1.
        const auto fields = [&] {
            ++built;
            return std::vector<Field>{{"action", "SettingsLoaded(..)"}};
        };
        event(guard.logger(), Level::Trace, "tavelin_app::app", "action", fields);
        event(guard.logger(), Level::Info, "tavelin_gui", "starting", fields);
        event(guard.logger(), Level::Error, "glfw", "no display", fields);
    }
    EXPECT_EQ(built, 1);
    EXPECT_EQ(read_text(logs() / "tavelin.2024-03-09.log"),
              "2024-03-09T12:00:00.000000Z TRACE tavelin_app::app: action action=SettingsLoaded(..)\n");
}

TEST_F(LogFolder, AFullQueueDropsTheNewLinesAndCountsThem) {
    std::filesystem::create_directories(logs());
    // Opened directly because init_logging() would give a logger whose writer is already running,
    // and the queue could then drain while it is being filled.
    auto opened = FileLogger::open({.folder = logs(), .clock = clock_.clock()});
    ASSERT_TRUE(opened);
    const std::shared_ptr<FileLogger> logger = *opened;
    // No writer yet: everything stays queued.
    for (std::size_t i = 0; i < queue_capacity + 3; ++i) {
        logger->write(Level::Info, "tavelin_gui", "line", {{"n", std::to_string(i)}});
    }
    EXPECT_EQ(logger->dropped_lines(), 3U);
    // start() returns an error or nothing, so a false value means that the writer is running.
    ASSERT_FALSE(logger->start());
    // True means that everything queued was written within the limit. The file can be read from
    // here on.
    EXPECT_TRUE(logger->stop(seconds(60)));
    // Stopped: later lines go nowhere.
    logger->write(Level::Info, "tavelin_gui", "late", {});

    const std::vector<std::string> lines = lines_of(read_text(logs() / "tavelin.2024-03-09.log"));
    ASSERT_EQ(lines.size(), queue_capacity);
    EXPECT_EQ(lines.front(), "2024-03-09T12:00:00.000000Z INFO tavelin_gui: line n=0");
    // 127999 is queue_capacity - 1 written out, so this text has to change along with the
    // constant.
    EXPECT_EQ(lines.back(), "2024-03-09T12:00:00.000000Z INFO tavelin_gui: line n=127999");
}

// Four threads log 2000 lines each, 8000 in all. That is well below the queue's capacity, so not
// one may be dropped even if the writer falls behind.
TEST_F(LogFolder, ManyThreadsLogWholeLines) {
    constexpr int threads = 4;
    constexpr int each = 2000;
    {
        LogGuard guard = start();
        std::vector<std::thread> loggers;
        for (int t = 0; t < threads; ++t) {
            // Each thread takes its own copy of the logger and of t, since t changes as the loop
            // goes on.
            loggers.emplace_back([logger = guard.logger(), t] {
                for (int i = 0; i < each; ++i) {
                    event(logger, Level::Info, "tavelin_app::effects", "line", [&] {
                        return std::vector<Field>{{"thread", std::to_string(t)}, {"n", std::to_string(i)}};
                    });
                }
            });
        }
        // All threads have to finish before the block ends and the guard goes, or late lines would
        // be lost.
        for (std::thread& thread : loggers) thread.join();
        EXPECT_EQ(guard.dropped_lines(), 0U);
    }
    const std::vector<std::string> lines = lines_of(read_text(logs() / "tavelin.2024-03-09.log"));
    ASSERT_EQ(lines.size(), static_cast<std::size_t>(threads * each));
    // Each thread's lines whole and in its own order.
    std::vector<int> next(threads, 0);
    for (const std::string& line : lines) {
        const std::size_t at_thread = line.find("thread=");
        ASSERT_NE(at_thread, std::string::npos) << line;
        // "thread=" is 7 characters long, so this is the digit right after it. Reading a single
        // digit works only for fewer than ten threads.
        const int t = line[at_thread + 7] - '0';
        // next[t] is the number this thread's next line must carry. Lines of different threads may
        // mix freely, but a lost, doubled or torn one breaks the count.
        EXPECT_EQ(line.substr(at_thread), "thread=" + std::to_string(t) + " n=" + std::to_string(next[t]));
        ++next[t];
    }
}

TEST_F(LogFolder, NoFoldersOrNoLogFolderMeanNoLogging) {
    // Having no folders is not an error: the call succeeds and just gives no guard.
    auto without = init_logging(std::nullopt, std::nullopt, clock_.clock());
    ASSERT_TRUE(without);
    EXPECT_FALSE(without->has_value());

    // A file stands where the log folder should be.
    std::filesystem::create_directories(dirs().data_dir);
    write_text(logs(), "not a folder");
    auto blocked = init_logging(dirs(), std::nullopt, clock_.clock());
    ASSERT_TRUE(blocked);
    EXPECT_FALSE(blocked->has_value());
    // The file in the way must be left as it was, neither replaced nor appended to.
    EXPECT_EQ(read_text(logs()), "not a folder");
}

}  // namespace
}  // namespace tavelin::logging
