/*
 * Turns each effect into either an immediate call on the UI thread or a detached coroutine on the
 * runtime's executor. create() builds the action channel, keeps the sending end and returns the
 * receiving one; run() then picks the handler by the effect's type. Tasks get copies of the
 * sender, executor and logger in a TaskContext, plus the shared locks and stores they need, and
 * answer through the channel. After stop(), run() and start_startup_load() do nothing, but tasks
 * already started go on.
 */
#include "app/effects/effect_runtime.hpp"

#include <exception>
#include <type_traits>
#include <variant>
#include <vector>

#include <fmt/format.h>
#include <asio/co_spawn.hpp>

#include "app/effects/dialog_tasks.hpp"
#include "app/effects/environments_tasks.hpp"
#include "app/effects/history_tasks.hpp"
#include "app/effects/import_postman.hpp"
#include "app/effects/load_collection.hpp"
#include "app/effects/prepare_body.hpp"
#include "app/effects/send_request.hpp"
#include "app/effects/settings_file.hpp"
#include "app/effects/write_files.hpp"
#include "app/model/request_limit.hpp"
#include "runtime/errors.hpp"

namespace tavelin::app::effects {

namespace {

constexpr std::string_view log_target = "tavelin_app::effects";

// Merges the lambdas given to std::visit into one callable with an overload per effect type. There
// is no catch-all among them, so an effect kind without a matching lambda fails to compile instead
// of being ignored.
template <class... F>
struct Overloaded : F... {
    using F::operator()...;
};
template <class... F>
Overloaded(F...) -> Overloaded<F...>;

}  // namespace

std::pair<std::unique_ptr<EffectRuntime>, runtime::Receiver<Action>> EffectRuntime::create(
    runtime::Runtime& runtime, std::shared_ptr<UiContext> ui, Services services, std::uint64_t permits,
    WatchStarter watch) {
    auto [tx, rx] = runtime::make_channel<Action>();
    // The constructor is private, which rules out std::make_unique here.
    std::unique_ptr<EffectRuntime> effects(new EffectRuntime(
        runtime, ActionSender(std::move(tx), std::move(ui)), std::move(services), permits, std::move(watch)));
    return {std::move(effects), std::move(rx)};
}

namespace {
// The inotify watcher, its watch loop on the scheduler.
WatchStarter real_watcher(asio::any_io_executor workers) {
    return [workers = std::move(workers)](const std::filesystem::path& root, TaskContext context) {
        return watch_collection(root, workers, std::move(context));
    };
}
}  // namespace

// An empty `watch`, which is what default AppHooks lead to, selects the real watcher. The limiter
// is created at once, so request_limiter_ is never null, and a `permits` of 0 still gives one
// permit.
EffectRuntime::EffectRuntime(runtime::Runtime& runtime, ActionSender sender, Services services,
                             std::uint64_t permits, WatchStarter watch)
    : executor_(runtime.executor()),
      blocking_(runtime.blocking_executor()),
      dirs_(std::move(services.dirs)),
      sender_(std::move(sender)),
      transport_(std::move(services.transport)),
      dialogs_(std::move(services.dialogs)),
      log_(std::move(services.log)),
      watch_(watch ? std::move(watch) : real_watcher(runtime.executor())),
      request_limiter_(runtime::Semaphore::create(request_limiter_permits(permits))) {
    // Stays null without per-user folders. Both places that pass the store on, SaveSettings and
    // the start-up load, check dirs_ first.
    if (dirs_) settings_store_ = make_settings_store(*dirs_);
}

EffectRuntime::~EffectRuntime() = default;

TaskContext EffectRuntime::task_context() const {
    return TaskContext{.sender = sender_, .blocking = blocking_, .log = log_};
}

// The completion handler captures a copy of the logger and not `this`, because it runs when the
// task ends, which can be after this object is gone.
void EffectRuntime::spawn(asio::awaitable<void> task) const {
    // Every task ends in its own catch-all; this is the last net, so that nothing of a task's
    // failure reaches a worker thread.
    asio::co_spawn(executor_, std::move(task), [log = log_](std::exception_ptr error) {
        if (!error) return;
        logging::event(log, logging::Level::Error, log_target, "background task failed", [&error] {
            return std::vector<logging::Field>{{"error", runtime::describe_exception(error)}};
        });
    });
}

void EffectRuntime::run(Effect effect) {
    // Drops the immediate kinds as well: a CloseWindow or CopyToClipboard that arrives after
    // stop() has no effect. The flag is a plain bool without a lock, which holds only while run()
    // and stop() stay on the UI thread.
    if (stopped_) return;
    std::visit(
        Overloaded{
            // Done at once.
            [this](effect::WatchCollection&& e) { watch(e.root); },
            [this](effect::UnwatchCollection&& e) { unwatch(e.root); },
            [this](effect::CopyToClipboard&& e) {
                if (const auto& ui = sender_.ui()) ui->copy_to_clipboard(std::move(e.text));
            },
            [this](effect::SetRequestLimit&& e) { set_request_limit(e.count); },
            [this](effect::CloseWindow&&) {
                if (const auto& ui = sender_.ui()) ui->close_window();
            },
            // Tasks.
            [this](effect::SendRequest&& e) {
                // The limiter is fetched now, not when the task first runs, so a send keeps the
                // limit in force when it was started.
                spawn(send_request(std::move(e), request_limiter(), transport_, task_context()));
            },
            [this](effect::PrepareBody&& e) { spawn(prepare_body(std::move(e), task_context())); },
            [this](effect::LoadCollection&& e) { spawn(load_collection(std::move(e), task_context())); },
            [this](effect::LoadEnvironments&& e) { spawn(load_environments(std::move(e), task_context())); },
            [this](effect::WriteFiles&& e) {
                spawn(write_files(std::move(e), file_ops_order_, task_context()));
            },
            [this](effect::AddToGitignore&& e) { spawn(add_to_gitignore(std::move(e), task_context())); },
            [this](effect::ChooseCollectionFolder&&) {
                spawn(choose_collection_folder(dialogs_, task_context()));
            },
            [this](effect::ChooseSaveAsPath&& e) {
                spawn(choose_save_as_path(std::move(e), dialogs_, task_context()));
            },
            [this](effect::ChooseBodyFile&& e) {
                spawn(choose_body_file(std::move(e), dialogs_, task_context()));
            },
            [this](effect::ChooseCaFile&&) { spawn(choose_ca_file(dialogs_, task_context())); },
            [this](effect::ImportPostmanCollection&&) {
                spawn(import_postman_collection(dialogs_, task_context()));
            },
            [this](effect::SaveResponseBodyAs&& e) {
                spawn(save_response_body_as(std::move(e), dialogs_, task_context()));
            },
            // Without per-user folders these are dropped without a word.
            [this](effect::AppendHistory&& e) {
                // The history lock is the same object for appending, rewriting and the start-up
                // load, so these tasks can be ordered against each other. A separate lock for one
                // of them would break that.
                if (dirs_) spawn(append_history(std::move(e), *dirs_, history_lock_, task_context()));
            },
            [this](effect::RewriteHistory&& e) {
                if (dirs_) spawn(rewrite_history(std::move(e), *dirs_, history_lock_, task_context()));
            },
            [this](effect::SaveSettings&& e) {
                if (dirs_) spawn(save_settings(std::move(e), settings_store_, task_context()));
            },
        },
        std::move(effect));
}

void EffectRuntime::start_startup_load() {
    if (stopped_ || !dirs_) return;
    spawn(load_startup_state(settings_store_, history_lock_, task_context()));
}

void EffectRuntime::stop() {
    // Set before the watchers are taken out, so no later effect can add one to the emptied map. A
    // second call finds the map empty and changes nothing.
    stopped_ = true;
    // Declared outside the locked block so that the handles are destroyed after the guard.
    std::map<std::filesystem::path, WatchHandle, files::PathLess> watchers;
    {
        const std::lock_guard guard(watchers_lock_);
        watchers.swap(watchers_);
    }
    // Dropped unlocked: stopping a watcher may wait for its thread.
}

std::shared_ptr<runtime::Semaphore> EffectRuntime::request_limiter() const {
    // The shared_ptr is copied under the lock, and the caller's copy keeps the semaphore alive
    // even if set_request_limit replaces it right afterwards.
    const std::lock_guard guard(limiter_lock_);
    return request_limiter_;
}

bool EffectRuntime::is_watched(const std::filesystem::path& root) const {
    const std::lock_guard guard(watchers_lock_);
    return watchers_.contains(root);
}

std::size_t EffectRuntime::watched_count() const {
    const std::lock_guard guard(watchers_lock_);
    return watchers_.size();
}

void EffectRuntime::watch(const std::filesystem::path& root) {
    // Held for the whole set-up, including the call to watch_. The mutex is not recursive, so a
    // WatchStarter must not call is_watched(), watched_count() or anything else that takes this
    // lock.
    const std::lock_guard guard(watchers_lock_);
    // Watches are not counted: watching a root twice keeps the first handle, and a single unwatch
    // ends it.
    if (watchers_.contains(root)) return;
    std::expected<WatchHandle, std::string> handle;
    // A throwing starter is treated like one that returns an error, so the exception does not
    // leave run() and break off the dispatch on the UI thread.
    try {
        handle = watch_(root, task_context());
    } catch (...) {
        handle = std::unexpected(runtime::describe_exception(std::current_exception()));
    }
    if (!handle) {
        // Nothing is kept, so that a later watch of this root tries again.
        sender_.send(action::Error{cannot_watch_message(root, handle.error())});
        return;
    }
    watchers_.emplace(root, std::move(*handle));
}

void EffectRuntime::unwatch(const std::filesystem::path& root) {
    // Lives outside the locked block to carry the handle past the guard. The handle is moved out
    // before the erase, so the erase destroys only a moved-from one while the lock is held.
    std::optional<WatchHandle> dropped;
    {
        const std::lock_guard guard(watchers_lock_);
        const auto it = watchers_.find(root);
        if (it == watchers_.end()) return;
        dropped.emplace(std::move(it->second));
        watchers_.erase(it);
    }
    // Dropped unlocked: stopping a watcher may wait for its thread.
}

// Replaces the semaphore instead of resizing it, so a lower limit does not bind at once. Going
// from 8 to 2 with eight sends running lets two more start on the new limiter, ten in all, until
// the old ones finish.
void EffectRuntime::set_request_limit(std::uint64_t count) {
    // Tasks that hold the old limiter keep it: they wait on it and give their permits back to it.
    std::shared_ptr<runtime::Semaphore> replaced = runtime::Semaphore::create(request_limiter_permits(count));
    {
        const std::lock_guard guard(limiter_lock_);
        // After the swap `replaced` holds the old limiter, and this reference to it is released at
        // the end of the function, outside the lock.
        replaced.swap(request_limiter_);
    }
}

}  // namespace tavelin::app::effects
