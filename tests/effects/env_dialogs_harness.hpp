#pragma once

// Running one background task to its end on a real async runtime and collecting what it
// posted; a dialog provider that answers from a script; temporary folders.

#include <gtest/gtest.h>

#include <asio/co_spawn.hpp>
#include <asio/use_awaitable.hpp>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "app/effects/action_sender.hpp"
#include "app/effects/task_context.hpp"
#include "app/model/action.hpp"
#include "app/model/debug_text.hpp"
#include "platform/dialogs.hpp"
#include "runtime/channel.hpp"
#include "runtime/runtime.hpp"

namespace tavelin::app::effects::test {

namespace fs = std::filesystem;

class TaskRunner {
  public:
    TaskRunner() : channel_(runtime::make_channel<Action>()) {
        auto built = runtime::Runtime::build({.worker_threads = 2, .blocking_threads = 4});
        if (!built) {
            ADD_FAILURE() << built.error().message();
            std::abort();
        }
        runtime_.emplace(std::move(*built));
    }

    TaskContext context() const {
        return TaskContext{ActionSender(channel_.first, nullptr), runtime_->blocking_executor(), nullptr};
    }

    // Runs the task on the scheduler's workers until it ends; then the actions it posted, in order.
    std::vector<Action> run(asio::awaitable<void> task) {
        auto done =
            runtime_->block_on(asio::co_spawn(runtime_->executor(), std::move(task), asio::use_awaitable));
        EXPECT_TRUE(done.has_value()) << done.error().message() << " " << done.error().detail;
        std::vector<Action> posted;
        while (auto action = channel_.second.try_receive()) posted.push_back(std::move(*action));
        return posted;
    }

  private:
    std::optional<runtime::Runtime> runtime_;
    std::pair<runtime::Sender<Action>, runtime::Receiver<Action>> channel_;
};

// Answers each dialog with the next scripted answer and remembers what was asked.
class ScriptedDialogs : public platform::DialogProvider {
  public:
    explicit ScriptedDialogs(std::vector<platform::DialogAnswer> answers) : answers_(std::move(answers)) {}

    platform::DialogAnswer show(const platform::DialogRequest& request) override {
        const std::lock_guard guard(lock_);
        asked_.push_back(request);
        if (next_ >= answers_.size()) {
            ADD_FAILURE() << "a dialog more than scripted: " << request.title;
            return std::nullopt;
        }
        return answers_[next_++];
    }

    std::vector<platform::DialogRequest> asked() const {
        const std::lock_guard guard(lock_);
        return asked_;
    }

  private:
    mutable std::mutex lock_;
    std::vector<platform::DialogAnswer> answers_;
    std::size_t next_ = 0;
    std::vector<platform::DialogRequest> asked_;
};

inline platform::DialogAnswer chosen(fs::path path) {
    return std::optional<fs::path>(std::move(path));
}
inline platform::DialogAnswer cancelled() {
    return std::optional<fs::path>();
}

// A fresh folder under the system's temporary folder, removed with everything in it.
class TempDir {
  public:
    TempDir() {
        std::random_device random;
        path_ = fs::temp_directory_path() / ("tavelin-env-dialogs-" + std::to_string(random()));
        fs::create_directories(path_);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    ~TempDir() {
        std::error_code ignored;
        fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ignored);
        fs::remove_all(path_, ignored);
    }
    const fs::path& path() const { return path_; }

  private:
    fs::path path_;
};

inline void write_bytes(const fs::path& path, std::string_view bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline std::string read_bytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Every file below `root`, relative, sorted.
inline std::vector<fs::path> files_below(const fs::path& root) {
    std::vector<fs::path> found;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        if (!entry.is_directory()) found.push_back(fs::relative(entry.path(), root));
    }
    std::ranges::sort(found);
    return found;
}

// For failure messages: the actions as the trace shows them.
inline std::string describe(const std::vector<Action>& actions) {
    std::string text;
    for (const Action& action : actions) text += "\n  " + debug_text(action);
    return text.empty() ? "no action" : text;
}

}  // namespace tavelin::app::effects::test
