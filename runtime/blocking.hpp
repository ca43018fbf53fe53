#pragma once

// Handing blocking work to the runtime's blocking pool and awaiting it.
//
// spawn_blocking(blocking_executor, f) runs f on a thread of the blocking pool and resumes
// the awaiting coroutine on its own executor afterwards. The scheduler threads never run f,
// so a libcurl transfer or a file call cannot stall other tasks.
//
// f cannot be interrupted: per-operation cancellation of the awaiting coroutine does not
// reach it, and a coroutine that stops waiting (a race loser, runtime/race.hpp) leaves f to
// run to its end, its result discarded. f must therefore own what it touches.
//
// g++ 12 destroys a lambda (or any braced temporary) that is built inside a co_await
// expression twice. Name the function first, then hand it over:
//     auto transfer = [request = std::move(request), token] { return run(request, token); };
//     auto result = co_await spawn_blocking(blocking, std::move(transfer));
//
// Failures are values: an exception thrown by f becomes TaskError::Threw. When the runtime
// shuts down before f starts, f never runs and the awaiting coroutine is unwound without
// resuming (runtime/runtime.hpp, shutdown).
//
// run_blocking(blocking_executor, token, f) is spawn_blocking that also stops waiting when
// `token` is cancelled: one operation, completed exactly once by whichever of f and the
// token comes first, without strands or extra coroutines (a race of two coroutines costs
// several thread wake-ups per call). When the token wins, f still runs to its end and its
// result is discarded; an already cancelled token still hands f over (a transfer then stops
// itself at its first progress check) and completes as Cancelled at once.

#include "core/cancel/cancel_token.hpp"
#include "runtime/errors.hpp"
#include "runtime/runtime.hpp"

#include <asio/associated_executor.hpp>
#include <asio/async_result.hpp>
#include <asio/awaitable.hpp>
#include <asio/dispatch.hpp>
#include <asio/execution.hpp>
#include <asio/post.hpp>
#include <asio/prefer.hpp>
#include <asio/use_awaitable.hpp>

#include <atomic>
#include <expected>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <type_traits>
#include <utility>
#include <variant>

namespace tavelin::runtime {

template <class F>
using BlockingResult = std::expected<std::invoke_result_t<F&>, TaskError>;

// run_blocking's token was cancelled before f finished.
struct Cancelled {
    bool operator==(const Cancelled&) const = default;
};

// Index 0: f finished (its value or TaskError::Threw); index 1: the token came first.
template <class F>
using BlockingOutcome = std::variant<BlockingResult<F>, Cancelled>;

namespace detail {

template <class F>
BlockingResult<F> call_catching(F& f) noexcept {
    try {
        if constexpr (std::is_void_v<std::invoke_result_t<F&>>) {
            std::invoke(f);
            return {};
        } else {
            return std::invoke(f);
        }
    } catch (...) {
        return std::unexpected(
            TaskError{TaskError::Kind::Threw, describe_exception(std::current_exception())});
    }
}

struct InitiateBlocking {
    template <class Handler, class Executor, class F>
    void operator()(Handler&& handler, const Executor& blocking, F f) const {
        // Tracked work keeps the waiter's context counting this task while f runs.
        auto work =
            asio::prefer(asio::get_associated_executor(handler), asio::execution::outstanding_work.tracked);
        asio::post(blocking, [handler = std::forward<Handler>(handler), work = std::move(work),
                              f = std::move(f)]() mutable {
            BlockingResult<F> result = call_catching(f);
            asio::dispatch(work, [handler = std::move(handler), result = std::move(result)]() mutable {
                std::move(handler)(std::move(result));
            });
        });
    }
};

// One run_blocking call, shared by the job on the blocking pool and the token's wake-up.
// The job holds it strongly and the wake-up weakly: a job dropped unrun at shutdown then
// frees the handler (unwinding the waiter) instead of the token's list keeping it forever.
template <class Outcome, class Handler>
class BlockingRun {
    using WorkExecutor = std::decay_t<decltype(asio::prefer(
        std::declval<asio::associated_executor_t<Handler>>(), asio::execution::outstanding_work.tracked))>;

  public:
    explicit BlockingRun(Handler handler)
        : work_(asio::prefer(asio::get_associated_executor(handler),
                             asio::execution::outstanding_work.tracked)),
          handler_(std::move(handler)) {}

    // Any thread; the first call wins and the others do nothing. Posted, never run inline:
    // the caller may be the initiating coroutine itself, or a task inside cancel().
    void complete(Outcome outcome) {
        if (completed_.exchange(true, std::memory_order_acq_rel)) return;
        asio::post(*work_, [handler = std::move(*handler_), outcome = std::move(outcome)]() mutable {
            std::move(handler)(std::move(outcome));
        });
        handler_.reset();
        work_.reset();
    }

    // Kept until f ends; when f has already ended it is dropped on return.
    void keep(cancel::CancelToken::Registration registration) {
        const std::lock_guard guard(lock_);
        if (!finished_) registration_ = std::move(registration);
    }

    // After f: leave the token's list, outside our lock (reset takes the token's lock).
    void finished() {
        cancel::CancelToken::Registration registration;
        {
            const std::lock_guard guard(lock_);
            finished_ = true;
            registration = std::move(registration_);
        }
        registration.reset();
    }

  private:
    std::atomic<bool> completed_{false};
    // Moved out once, by the winner of completed_; destroyed unused if nobody completes.
    std::optional<WorkExecutor> work_;
    std::optional<Handler> handler_;

    std::mutex lock_;
    cancel::CancelToken::Registration registration_;  // guarded by lock_
    bool finished_ = false;                           // guarded by lock_
};

struct InitiateRunBlocking {
    template <class Handler, class Executor, class F>
    // By value: once the handler may have run (an already cancelled token), the awaiting
    // frame that holds the arguments can be gone while this call still uses them.
    void operator()(Handler&& handler, Executor blocking, cancel::CancelToken token, F f) const {
        using Run = BlockingRun<BlockingOutcome<F>, std::decay_t<Handler>>;
        auto run = std::make_shared<Run>(std::forward<Handler>(handler));
        // An already cancelled token completes the run right here (through a post).
        cancel::CancelToken::Registration registration = token.on_cancel([weak = std::weak_ptr<Run>(run)] {
            if (const auto self = weak.lock()) self->complete(BlockingOutcome<F>(std::in_place_index<1>));
        });
        run->keep(std::move(registration));
        asio::post(blocking, [run = std::move(run), f = std::move(f)]() mutable {
            BlockingResult<F> result = call_catching(f);
            run->finished();
            run->complete(BlockingOutcome<F>(std::in_place_index<0>, std::move(result)));
        });
    }
};

}  // namespace detail

// Runs `f` on `blocking` (a Runtime's blocking_executor()) and completes with its result.
template <class Executor, class F>
requires std::is_invocable_v<F&> && std::is_move_constructible_v<F> asio::awaitable<BlockingResult<F>>
spawn_blocking(const Executor& blocking, F f) {
    return asio::async_initiate<const asio::use_awaitable_t<>&, void(BlockingResult<F>)>(
        detail::InitiateBlocking{}, asio::use_awaitable, blocking, std::move(f));
}

template <class F>
requires std::is_invocable_v<F&> && std::is_move_constructible_v<F> asio::awaitable<BlockingResult<F>>
spawn_blocking(const Runtime& runtime, F f) {
    return spawn_blocking(runtime.blocking_executor(), std::move(f));
}

// Runs `f` on `blocking` and completes with its result, or with Cancelled as soon as `token`
// is cancelled (f then runs on, its result discarded).
template <class Executor, class F>
requires std::is_invocable_v<F&> && std::is_move_constructible_v<F> asio::awaitable<BlockingOutcome<F>>
run_blocking(const Executor& blocking, cancel::CancelToken token, F f) {
    return asio::async_initiate<const asio::use_awaitable_t<>&, void(BlockingOutcome<F>)>(
        detail::InitiateRunBlocking{}, asio::use_awaitable, blocking, std::move(token), std::move(f));
}

template <class F>
requires std::is_invocable_v<F&> && std::is_move_constructible_v<F> asio::awaitable<BlockingOutcome<F>>
run_blocking(const Runtime& runtime, cancel::CancelToken token, F f) {
    return run_blocking(runtime.blocking_executor(), std::move(token), std::move(f));
}

}  // namespace tavelin::runtime
