#pragma once

// Carries out the effects that the reducer returns. Five kinds are done at once on the UI
// thread (watching and unwatching a collection folder, the clipboard, the request limit,
// closing the window); every other kind starts one detached task on the async runtime, which
// reports back only by posting Actions. The runtime keeps no handle to a task, never waits for
// one and never cancels one: a send stops only through its cancel token.
//
// It also owns what the tasks share: the action channel's sending end, the transport, the
// request limiter, the history-file lock, the file-operation order lock, the settings store
// and the folder watchers.
//
// Threading: create(), run(), stop() and every accessor belong to the UI thread. The tasks
// run on the runtime's workers and hand blocking work to its blocking pool.

#include <cstddef>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>

#include "app/effects/action_sender.hpp"
#include "app/effects/file_op_order.hpp"
#include "app/effects/services.hpp"
#include "app/effects/task_context.hpp"
#include "app/effects/ui_context.hpp"
#include "app/effects/watch_collection.hpp"
#include "app/model/action.hpp"
#include "app/model/effect.hpp"
#include "core/files/path_compare.hpp"
#include "runtime/async_mutex.hpp"
#include "runtime/channel.hpp"
#include "runtime/runtime.hpp"
#include "runtime/semaphore.hpp"

namespace tavelin::app::effects {

class SettingsStore;

// Sets up the watching of one collection folder; the error is the watcher's message.
using WatchStarter =
    std::function<std::expected<WatchHandle, std::string>(const std::filesystem::path& root, TaskContext)>;

class EffectRuntime {
  public:
    // The permits of the limiter before the settings are read.
    static constexpr std::uint64_t initial_request_limit = 8;

    // The runtime and the receiving end of its new action channel. `runtime` outlives every
    // task. `ui` may be null: the clipboard and closing then do nothing and sending only
    // posts. `permits` is clamped to what the limiter holds (0 gives 1). `watch` sets up folder
    // watching; empty, the real watcher.
    static std::pair<std::unique_ptr<EffectRuntime>, runtime::Receiver<Action>> create(
        runtime::Runtime& runtime, std::shared_ptr<UiContext> ui, Services services,
        std::uint64_t permits = initial_request_limit, WatchStarter watch = {});

    EffectRuntime(const EffectRuntime&) = delete;
    EffectRuntime& operator=(const EffectRuntime&) = delete;
    ~EffectRuntime();

    // Carries out one effect; never waits for a task.
    void run(Effect effect);

    // Starts the start-up load (settings, collections to reopen, history); nothing without
    // per-user folders.
    void start_startup_load();

    // At shutdown: from now on every effect is dropped, and the folder watchers stop.
    void stop();

    // The runtime's own sender; every task gets a copy.
    const ActionSender& sender() const noexcept { return sender_; }
    // The limiter that a send started now would wait on.
    std::shared_ptr<runtime::Semaphore> request_limiter() const;
    bool is_watched(const std::filesystem::path& root) const;
    std::size_t watched_count() const;

  private:
    EffectRuntime(runtime::Runtime& runtime, ActionSender sender, Services services, std::uint64_t permits,
                  WatchStarter watch);

    TaskContext task_context() const;
    // Starts `task` detached; an exception that escapes it is logged, never rethrown.
    void spawn(asio::awaitable<void> task) const;

    void watch(const std::filesystem::path& root);
    void unwatch(const std::filesystem::path& root);
    void set_request_limit(std::uint64_t count);

    runtime::Runtime::executor_type executor_;
    runtime::Runtime::blocking_executor_type blocking_;
    std::optional<platform::AppDirs> dirs_;
    ActionSender sender_;
    std::shared_ptr<http_curl::Transport> transport_;
    std::shared_ptr<platform::DialogProvider> dialogs_;
    std::shared_ptr<logging::Logger> log_;
    // Orders the writes of history.jsonl, first come first served.
    std::shared_ptr<runtime::AsyncMutex> history_lock_ = std::make_shared<runtime::AsyncMutex>();
    // Orders the file-operation tasks, in the order they were started.
    std::shared_ptr<FileOpOrder> file_ops_order_ = std::make_shared<FileOpOrder>();
    // The settings file's one writer; null without per-user folders.
    std::shared_ptr<SettingsStore> settings_store_;
    WatchStarter watch_;
    bool stopped_ = false;

    // Each taken for one operation on the UI thread, never both at once, never by a task.
    mutable std::mutex limiter_lock_;
    std::shared_ptr<runtime::Semaphore> request_limiter_;  // guarded by limiter_lock_
    mutable std::mutex watchers_lock_;
    std::map<std::filesystem::path, WatchHandle, files::PathLess> watchers_;  // guarded by watchers_lock_
};

}  // namespace tavelin::app::effects
