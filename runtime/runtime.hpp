#pragma once

// The async runtime of both programs: a multi-threaded scheduler (the workers) that
// runs Asio coroutines, and a separate pool of blocking threads that tasks hand
// blocking calls to (libcurl transfers, file calls; see runtime/blocking.hpp).
//
// Threading contract:
// - executor(), blocking_executor(), on_worker_thread() and on_blocking_thread() may be
//   called from any thread while the Runtime lives.
// - build(), block_on(), moves and the destructor belong to the owning thread (the main
//   thread of the command-line program, the UI thread of the windowed one). shutdown() may
//   also come from another thread, but not at the same time as another shutdown(), a move
//   or the destructor. None of them may run on a thread of the runtime itself: it would
//   wait for itself.
//
// The pools are run by std::threads of our own rather than asio::thread_pool: asio::thread_pool
// hangs in its constructor when a thread cannot be started, cannot name its threads, and cannot
// let go of a thread that is stuck in a blocking call at shutdown. The workers are an
// io_context; the blocking pool is our own (runtime/blocking_pool.hpp).

#include "core/cancel/cancel_token.hpp"
#include "runtime/blocking_pool.hpp"
#include "runtime/errors.hpp"

#include <asio/awaitable.hpp>
#include <asio/co_spawn.hpp>
#include <asio/detached.hpp>
#include <asio/io_context.hpp>

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <exception>
#include <expected>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>

namespace tavelin::runtime {

struct RuntimeOptions {
    // Scheduler threads; 0 takes the hardware concurrency (at least one).
    std::size_t worker_threads = 0;
    // Threads for blocking calls. Generous, since each libcurl transfer holds one for its
    // whole length; the windowed program bounds the number of transfers elsewhere.
    std::size_t blocking_threads = 64;
    // Given to every thread of both pools when not empty ("tavelin-io" in the windowed
    // program), cut to the 15 bytes that Linux keeps.
    std::string thread_name;
    // Test seam: called with the thread's index before each thread is started; a
    // std::system_error it throws is handled as a thread the system refused.
    std::function<void(std::size_t index)> before_thread_start;
};

namespace detail {
struct Core;

// Where block_on's task leaves its outcome; the first outcome set is kept.
template <class T>
class Outcome {
  public:
    void set(std::expected<T, TaskError> outcome) {
        {
            const std::lock_guard guard(lock_);
            if (value_) return;
            value_.emplace(std::move(outcome));
        }
        ready_.notify_all();
    }
    bool ready() {
        const std::lock_guard guard(lock_);
        return value_.has_value();
    }
    std::expected<T, TaskError> take() {
        std::unique_lock guard(lock_);
        ready_.wait(guard, [this] { return value_.has_value(); });
        return std::move(*value_);
    }

  private:
    std::mutex lock_;
    std::condition_variable ready_;
    std::optional<std::expected<T, TaskError>> value_;  // guarded by lock_
};

// The exception is caught here, on the thread that threw it: handed to another thread, its
// last release would happen inside libstdc++, out of the thread sanitizer's sight.
template <class T>
asio::awaitable<void> deliver(std::shared_ptr<Outcome<T>> outcome, asio::awaitable<T> task) {
    try {
        if constexpr (std::is_void_v<T>) {
            co_await std::move(task);
            outcome->set(std::expected<void, TaskError>());
        } else {
            T value = co_await std::move(task);
            outcome->set(std::move(value));
        }
    } catch (...) {
        outcome->set(
            std::unexpected(TaskError{TaskError::Kind::Threw, describe_exception(std::current_exception())}));
    }
}
}  // namespace detail

class Runtime {
  public:
    using executor_type = asio::io_context::executor_type;
    using blocking_executor_type = BlockingExecutor;

    // Starts every thread of both pools; fails when the system refuses one (the threads
    // already started are stopped and joined first).
    static std::expected<Runtime, RuntimeError> build(RuntimeOptions options = {});

    Runtime(Runtime&& other) noexcept = default;
    Runtime& operator=(Runtime&& other) noexcept;
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;
    // Shuts down without a time limit unless shutdown() ran before.
    ~Runtime();

    // The scheduler: run coroutines here (asio::co_spawn), never blocking calls.
    executor_type executor() const;
    // The blocking pool; tasks reach it through spawn_blocking (runtime/blocking.hpp).
    blocking_executor_type blocking_executor() const;
    std::size_t worker_count() const;
    std::size_t blocking_count() const;
    // Whether the calling thread is one of this runtime's workers / blocking threads.
    bool on_worker_thread() const noexcept;
    bool on_blocking_thread() const noexcept;

    // Stops both pools: each thread ends after the handler or blocking call it is running;
    // queued work never runs and is destroyed with the runtime (an awaiting coroutine is
    // unwound without resuming). Waits at most `grace` for the threads, then lets go of
    // those still busy: they end on their own and the last one frees the pools, so a stuck
    // blocking call never holds up the caller. Returns whether every thread ended in time.
    // block_on() callers still waiting get TaskError::Abandoned. A second call does nothing.
    bool shutdown(std::chrono::milliseconds grace);
    // The same without a time limit.
    bool shutdown();

    // Runs `task` on the calling thread until it ends, as the command-line program runs its
    // body on its main thread; what the task spawns runs on the workers and its blocking calls
    // on the blocking pool, and it resumes here after each. Its value,
    // TaskError::Threw when it ends with an exception (none is rethrown here), or
    // TaskError::Abandoned when the runtime shuts down first. For the command-line
    // program's main thread; never call it from a thread of this runtime.
    template <class T>
    std::expected<T, TaskError> block_on(asio::awaitable<T> task);

  private:
    explicit Runtime(std::shared_ptr<detail::Core> core) : core_(std::move(core)) {}
    bool stop_and_wait(std::optional<std::chrono::milliseconds> grace);
    const cancel::CancelToken& stopping() const;
    // An abandoned block_on's context: a blocking call may still report back to it, so it goes
    // with the pools, after the last blocking thread.
    void keep_until_freed(std::shared_ptr<asio::io_context> context);

    std::shared_ptr<detail::Core> core_;
};

template <class T>
std::expected<T, TaskError> Runtime::block_on(asio::awaitable<T> task) {
    // Shared with the stop callback, which may still run on the stopping thread after we left.
    auto here = std::make_shared<asio::io_context>(1);
    auto outcome = std::make_shared<detail::Outcome<T>>();
    asio::co_spawn(*here, detail::deliver(outcome, std::move(task)), asio::detached);
    {
        const cancel::CancelToken::Registration on_stop = stopping().on_cancel([outcome, here] {
            outcome->set(std::unexpected(TaskError{TaskError::Kind::Abandoned, {}}));
            here->stop();
        });
        // Until the task has ended, or the runtime shuts down.
        while (!outcome->ready() && here->run_one() != 0) {
        }
        // What the task left behind and is ready now (a race loser unwinding) runs too; what is
        // still out (a loser in a blocking call) is not waited for.
        if (!here->stopped()) here->poll();
    }
    // Something may still report back to the context: it goes with the pools.
    if (!here->stopped()) keep_until_freed(std::move(here));
    return outcome->take();
}

}  // namespace tavelin::runtime
