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

#include <expected>
#include <functional>
#include <type_traits>
#include <utility>

namespace tavelin::runtime {

template <class F>
using BlockingResult = std::expected<std::invoke_result_t<F&>, TaskError>;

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

}  // namespace tavelin::runtime
