/*
 * Supplies what surrounds an effect task in a test: a real folder with small file helpers, a
 * logger that keeps its records, and a runtime joined to an action channel. A test takes a
 * TaskContext from the harness, starts the task on the harness runtime and reads the posted
 * actions from the channel. It uses drain once the tasks have ended, or one of the waiting calls
 * while they still run. Reading removes an action from the channel, so each is returned once.
 */
#pragma once

// What the file-operation and watching tests share: a runtime, an action channel to read what
// the tasks post, a capturing logger and a temporary folder.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <unistd.h>

#include "app/effects/task_context.hpp"
#include "logging/logger.hpp"
#include "runtime/channel.hpp"
#include "runtime/runtime.hpp"

namespace tavelin::app::effects::test {

namespace fs = std::filesystem;

// Every event written, in order.
class CapturingLogger final : public logging::Logger {
  public:
    struct Record {
        logging::Level level;
        std::string target;
        std::string message;
        std::vector<std::pair<std::string, std::string>> fields;
    };

    // Every level is accepted, so Debug events such as "file op" reach write.
    bool enabled(logging::Level, std::string_view) const noexcept override { return true; }
    // The target and message are views that may not outlive the call, so the record copies them.
    // It is built before the lock is taken, which keeps the locked part down to one push_back.
    void write(logging::Level level, std::string_view target, std::string_view message,
               std::vector<logging::Field> fields) noexcept override {
        Record record{level, std::string(target), std::string(message), {}};
        for (logging::Field& field : fields) record.fields.emplace_back(field.name, std::move(field.value));
        const std::lock_guard guard(lock_);
        records_.push_back(std::move(record));
    }
    // Returns a copy, so a test can walk through it while tasks on other threads go on logging.
    std::vector<Record> records() const {
        const std::lock_guard guard(lock_);
        return records_;
    }

  private:
    mutable std::mutex lock_;
    std::vector<Record> records_;
};

class TempFolder {
  public:
    TempFolder() {
        // mkdtemp fills in the X characters in place, so the pattern must be a writable string and
        // holds the real path afterwards.
        std::string pattern = (fs::temp_directory_path() / "tavelin-fw-XXXXXX").native();
        if (::mkdtemp(pattern.data()) == nullptr) std::abort();
        path_ = pattern;
    }
    ~TempFolder() {
        // The overload with an error code does not report failure by throwing, which in a
        // destructor would end the process.
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    const fs::path& path() const { return path_; }

  private:
    fs::path path_;
};

// Makes the parent folders and replaces any earlier contents. The stream closes on return, so the
// text is there for whoever opens the file next. A failed open or write is not reported.
inline void write_file(const fs::path& path, std::string_view text) {
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

// A file that cannot be opened reads as an empty string, just like an empty one.
inline std::string read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline std::vector<std::string> names_in(const fs::path& folder) {
    std::vector<std::string> names;
    // Directory order is unspecified, hence the sort before comparing. Hidden and temporary names
    // are listed too, subfolders are not entered, and a missing folder throws.
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().native());
    std::sort(names.begin(), names.end());
    return names;
}

// A runtime for the tasks and the receiving end of their action channel.
class TaskHarness {
  public:
    TaskHarness() : runtime_(build()), channel_(runtime::make_channel<Action>()) {}

    runtime::Runtime& runtime() { return runtime_; }

    // Contexts share the harness's one channel, so actions of tasks that run together arrive
    // mixed. Without an argument the logger is null.
    TaskContext context(std::shared_ptr<logging::Logger> log = nullptr) {
        return TaskContext{ActionSender(channel_.first, nullptr), runtime_.blocking_executor(),
                           std::move(log)};
    }

    // Everything posted so far.
    std::vector<Action> drain() {
        // Does not wait: an action posted after the channel was found empty is missed, so the
        // tasks should have ended first.
        std::vector<Action> out;
        while (auto action = channel_.second.try_receive()) out.push_back(std::move(*action));
        return out;
    }

    // Waits until `count` actions have come (a generous bound turns a hang into a failure).
    std::vector<Action> wait_for(std::size_t count, std::chrono::seconds bound = std::chrono::seconds(30)) {
        const auto give_up = std::chrono::steady_clock::now() + bound;
        // Stops at exactly count and leaves later actions in the channel. It sleeps only when the
        // channel is empty, so a backlog is read without pauses.
        while (received_.size() < count && std::chrono::steady_clock::now() < give_up) {
            if (auto action = channel_.second.try_receive()) {
                received_.push_back(std::move(*action));
            } else {
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
        }
        // A timeout fails the test but still returns the shorter list, so check its size before
        // indexing.
        EXPECT_GE(received_.size(), count) << "the tasks posted fewer actions than expected";
        return std::exchange(received_, {});
    }

    // Waits until an action satisfying `done` has come; returns every action up to it.
    template <class Predicate>
    std::vector<Action> wait_until(Predicate done, std::chrono::seconds bound = std::chrono::seconds(30)) {
        // Actions that do not match are taken from the channel too and returned. After a timeout
        // the last one need not satisfy the predicate.
        std::vector<Action> seen;
        const auto give_up = std::chrono::steady_clock::now() + bound;
        while (std::chrono::steady_clock::now() < give_up) {
            if (auto action = channel_.second.try_receive()) {
                seen.push_back(std::move(*action));
                if (done(seen.back())) return seen;
            } else {
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
        }
        ADD_FAILURE() << "the awaited action never came";
        return seen;
    }

  private:
    // Static because it runs while the harness's own members are still being constructed.
    static runtime::Runtime build() {
        auto built = runtime::Runtime::build({.worker_threads = 3, .blocking_threads = 4});
        if (!built) std::abort();
        return std::move(*built);
    }

    runtime::Runtime runtime_;
    std::pair<runtime::Sender<Action>, runtime::Receiver<Action>> channel_;
    std::vector<Action> received_;
};

}  // namespace tavelin::app::effects::test
