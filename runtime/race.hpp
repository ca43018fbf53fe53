#pragma once

// race(a, b): runs two awaitables at once and completes with the first to finish.
//
// The loser is sent a terminal cancellation signal (Asio per-operation cancellation) and
// then left to run to its end on its own, its result or exception discarded: nobody waits
// for it. (Asio's awaitable operator || and parallel_group wait for the loser; a libcurl
// transfer racing a cancel token must not be waited for.) Both contestants always start:
// one whose race was decided before it started runs up to its first wait and is then sent
// the signal, so a blocking call it hands off still runs (a transfer whose token was
// cancelled before the task started is still started).
//
// - Each contestant runs on a strand of its own over the given executor, so that its
//   cancellation signal is emitted in step with it, as Asio requires.
// - The winner's exception, if it ended with one, is rethrown to the awaiting coroutine.
// - The awaiting coroutine is resumed exactly once, through its own executor.
// - Cancelling the race itself forwards the signal to both contestants; the race then
//   completes with whichever finishes first, as usual.
// - A void contestant yields std::monostate. When both are ready at once either may win.
//
// Lifetime: the contestants share one state (their cancellation signals and the waiting
// handler) that each contestant's coroutine keeps alive until it has ended.

#include <asio/any_io_executor.hpp>
#include <asio/associated_cancellation_slot.hpp>
#include <asio/associated_executor.hpp>
#include <asio/async_result.hpp>
#include <asio/awaitable.hpp>
#include <asio/bind_cancellation_slot.hpp>
#include <asio/cancellation_signal.hpp>
#include <asio/cancellation_type.hpp>
#include <asio/co_spawn.hpp>
#include <asio/detached.hpp>
#include <asio/dispatch.hpp>
#include <asio/error.hpp>
#include <asio/execution.hpp>
#include <asio/prefer.hpp>
#include <asio/strand.hpp>
#include <asio/this_coro.hpp>
#include <asio/use_awaitable.hpp>

#include <array>
#include <atomic>
#include <cstddef>
#include <exception>
#include <memory>
#include <optional>
#include <system_error>
#include <type_traits>
#include <utility>
#include <variant>

namespace tavelin::runtime {

// The value a contestant of type T gives: T itself, std::monostate for void.
template <class T>
using RaceValue = std::conditional_t<std::is_void_v<T>, std::monostate, T>;

// Index 0 when `a` won, 1 when `b` won (also when both have the same type).
template <class A, class B>
using RaceResult = std::variant<RaceValue<A>, RaceValue<B>>;

namespace detail {

template <class Result, class Handler>
class RaceState : public std::enable_shared_from_this<RaceState<Result, Handler>> {
    using Strand = asio::strand<asio::any_io_executor>;
    using WorkExecutor = std::decay_t<decltype(asio::prefer(
        std::declval<asio::associated_executor_t<Handler>>(), asio::execution::outstanding_work.tracked))>;

  public:
    RaceState(Handler handler, const asio::any_io_executor& executor)
        : strands_{asio::make_strand(executor), asio::make_strand(executor)},
          waiter_slot_(asio::get_associated_cancellation_slot(handler)),
          waiter_work_(asio::prefer(asio::get_associated_executor(handler),
                                    asio::execution::outstanding_work.tracked)),
          handler_(std::move(handler)) {}

    template <class A, class B>
    void start(asio::awaitable<A> a, asio::awaitable<B> b) {
        if (waiter_slot_.is_connected()) {
            // Weak: the slot lives in the waiter's frame, which this state owns.
            waiter_slot_.assign([weak = this->weak_from_this()](asio::cancellation_type type) {
                if (const auto self = weak.lock()) {
                    self->template cancel<0>(type);
                    self->template cancel<1>(type);
                }
            });
        }
        launch<0>(std::move(a));
        launch<1>(std::move(b));
    }

  private:
    // Per-contestant flags, touched only on that contestant's strand.
    struct Side {
        bool started = false;
        bool ended = false;
        std::optional<asio::cancellation_type> cancel_before_start;
    };

    template <std::size_t I, class T>
    void launch(asio::awaitable<T> task) {
        // On the strand, so that spawning (which connects the signal) is in step with cancel().
        asio::dispatch(strands_[I], [self = this->shared_from_this(), task = std::move(task)]() mutable {
            Side& side = self->sides_[I];
            side.started = true;
            asio::co_spawn(self->strands_[I], contest<I, T>(self, std::move(task)),
                           asio::bind_cancellation_slot(self->signals_[I].slot(), asio::detached));
            // Already decided or cancelled: the contestant has run up to its first wait (co_spawn
            // starts it inline on its strand) and is now told to stop.
            if (side.cancel_before_start && !side.ended) self->signals_[I].emit(*side.cancel_before_start);
        });
    }

    template <std::size_t I, class T>
    static asio::awaitable<void> contest(std::shared_ptr<RaceState> self, asio::awaitable<T> task) {
        std::exception_ptr error;
        std::optional<std::variant_alternative_t<I, Result>> value;
        try {
            if constexpr (std::is_void_v<T>) {
                co_await std::move(task);
                value.emplace();
            } else {
                value.emplace(co_await std::move(task));
            }
        } catch (...) {
            error = std::current_exception();
        }
        self->sides_[I].ended = true;
        // Moved on: an exception that the waiter rethrows should have no owner left here.
        self->template finish<I>(std::move(error), std::move(value));
        // `self` may be the last reference: nothing of the state is touched after this.
    }

    // On contestant I's strand, once per contestant.
    template <std::size_t I>
    void finish(std::exception_ptr error, std::optional<std::variant_alternative_t<I, Result>> value) {
        if (decided_.exchange(true)) return;               // the loser: its outcome is discarded
        cancel<1 - I>(asio::cancellation_type::terminal);  // first, so that the loser stops soon
        std::optional<Result> result;
        if (!error) result.emplace(std::in_place_index<I>, std::move(*value));
        // The waiter resumes through its own executor; the slot is cleared there, in step with it.
        asio::dispatch(*waiter_work_, [handler = std::move(*handler_), slot = waiter_slot_,
                                       error = std::move(error), result = std::move(result)]() mutable {
            slot.clear();
            std::move(handler)(error, std::move(result));
        });
        handler_.reset();
        waiter_work_.reset();
    }

    // From any thread; the signal is emitted on the contestant's strand.
    template <std::size_t I>
    void cancel(asio::cancellation_type type) {
        asio::dispatch(strands_[I], [self = this->shared_from_this(), type] {
            Side& side = self->sides_[I];
            if (side.ended) return;
            if (!side.started) {
                side.cancel_before_start = type;
                return;
            }
            self->signals_[I].emit(type);
        });
    }

    const std::array<Strand, 2> strands_;
    std::array<asio::cancellation_signal, 2> signals_;  // each used on its strand only
    std::array<Side, 2> sides_;
    std::atomic<bool> decided_{false};
    // Set before sharing; afterwards used only by the winner's finish(), once.
    asio::cancellation_slot waiter_slot_;
    std::optional<WorkExecutor> waiter_work_;
    std::optional<Handler> handler_;
};

template <class A, class B>
struct InitiateRace {
    asio::any_io_executor executor;

    template <class Handler>
    void operator()(Handler&& handler, asio::awaitable<A> a, asio::awaitable<B> b) const {
        using State = RaceState<RaceResult<A, B>, std::decay_t<Handler>>;
        const auto state = std::make_shared<State>(std::forward<Handler>(handler), executor);
        state->start(std::move(a), std::move(b));
    }
};

}  // namespace detail

// Runs both contestants on strands over `executor`.
template <class A, class B>
asio::awaitable<RaceResult<A, B>> race(asio::any_io_executor executor, asio::awaitable<A> a,
                                       asio::awaitable<B> b) {
    // A named local: g++ 12 destroys a braced temporary inside a co_await expression twice.
    detail::InitiateRace<A, B> initiation{std::move(executor)};
    std::optional<RaceResult<A, B>> result =
        co_await asio::async_initiate<const asio::use_awaitable_t<>&,
                                      void(std::exception_ptr, std::optional<RaceResult<A, B>>)>(
            std::move(initiation), asio::use_awaitable, std::move(a), std::move(b));
    co_return std::move(*result);
}

// Runs both contestants on strands over the awaiting coroutine's executor.
template <class A, class B>
asio::awaitable<RaceResult<A, B>> race(asio::awaitable<A> a, asio::awaitable<B> b) {
    asio::any_io_executor executor = co_await asio::this_coro::executor;
    co_return co_await race(std::move(executor), std::move(a), std::move(b));
}

}  // namespace tavelin::runtime
