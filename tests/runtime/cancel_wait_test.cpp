#include "runtime/cancel_wait.hpp"

#include "core/cancel/cancel_token.hpp"
#include "runtime/runtime.hpp"
#include "tests/runtime/test_support.hpp"

#include <gtest/gtest.h>
#include <asio/bind_cancellation_slot.hpp>
#include <asio/bind_executor.hpp>
#include <asio/cancellation_signal.hpp>
#include <asio/co_spawn.hpp>
#include <asio/detached.hpp>
#include <asio/dispatch.hpp>
#include <asio/post.hpp>
#include <asio/strand.hpp>
#include <asio/use_future.hpp>

#include <atomic>
#include <chrono>
#include <future>
#include <latch>
#include <memory>
#include <thread>
#include <vector>

namespace tavelin::runtime {
namespace {

using test::make_runtime;

asio::awaitable<bool> wait_then_where(cancel::CancelToken token, const Runtime* runtime) {
    co_await cancelled(std::move(token));
    co_return runtime->on_worker_thread();
}

TEST(CancelWait, AnAlreadyCancelledTokenCompletesAtOnceWithoutWaiting) {
    Runtime runtime = make_runtime();
    const cancel::CancelToken token;
    token.cancel();
    EXPECT_EQ(test::block_on_workers(runtime, wait_then_where(token, &runtime)), true);
    EXPECT_EQ(token.waiter_count(), 0U);
}

TEST(CancelWait, WaitsUntilAPlainThreadCancels) {
    Runtime runtime = make_runtime();
    const cancel::CancelToken token;
    std::future<bool> woken =
        asio::co_spawn(runtime.executor(), wait_then_where(token, &runtime), asio::use_future);
    test::wait_until([&] { return token.waiter_count() == 1; });
    EXPECT_EQ(woken.wait_for(std::chrono::seconds(0)), std::future_status::timeout);
    std::thread([token] { token.cancel(); }).join();
    EXPECT_TRUE(woken.get());  // resumed on a worker, not on the cancelling thread
    EXPECT_EQ(token.waiter_count(), 0U);
}

asio::awaitable<void> wait_and_count(cancel::CancelToken token, std::shared_ptr<std::latch> woken) {
    co_await cancelled(std::move(token));
    woken->count_down();
}

TEST(CancelWait, ACancelRacingWithManyWaitersWakesEveryOne) {
    constexpr int rounds = 20;
    constexpr int waiters = 200;
    Runtime runtime = make_runtime({.worker_threads = 4, .blocking_threads = 1});
    for (int round = 0; round < rounds; ++round) {
        SCOPED_TRACE(round);
        const cancel::CancelToken token;
        auto woken = std::make_shared<std::latch>(waiters);
        std::atomic<int> spawned{0};
        // The cancel lands somewhere among the registrations: before, between or after them.
        std::thread canceller([&] {
            test::wait_until([&] { return spawned.load() >= round * waiters / rounds; });
            token.cancel();
        });
        for (int i = 0; i < waiters; ++i) {
            asio::co_spawn(runtime.executor(), wait_and_count(token, woken), asio::detached);
            spawned.fetch_add(1);
        }
        woken->wait();
        canceller.join();
        EXPECT_EQ(token.waiter_count(), 0U);
    }
}

// The error is read where it is thrown: an exception handed to another thread through a
// future is freed inside libstdc++, where the thread sanitizer cannot see the hand-off.
asio::awaitable<std::error_code> wait_for_error(cancel::CancelToken token) {
    try {
        co_await cancelled(std::move(token));
    } catch (const std::system_error& error) {
        co_return error.code();
    }
    co_return std::error_code();
}

TEST(CancelWait, PerOperationCancellationLeavesTheTokenAtOnce) {
    Runtime runtime = make_runtime();
    const cancel::CancelToken token;
    auto strand = asio::make_strand(runtime.executor());
    // One waiter that starts and gives up again and again holds at most one entry.
    for (int i = 0; i < 100; ++i) {
        SCOPED_TRACE(i);
        asio::cancellation_signal signal;
        std::future<std::error_code> ended = asio::co_spawn(
            strand, wait_for_error(token), asio::bind_cancellation_slot(signal.slot(), asio::use_future));
        test::wait_until([&] { return token.waiter_count() == 1; });
        // Emitted on the waiter's strand, as Asio requires.
        asio::dispatch(strand, [&signal] { signal.emit(asio::cancellation_type::terminal); });
        EXPECT_EQ(ended.get(), asio::error::operation_aborted);
        EXPECT_EQ(token.waiter_count(), 0U);
    }
    token.cancel();  // nobody is left to wake, and nothing breaks
    EXPECT_EQ(token.waiter_count(), 0U);
}

TEST(CancelWait, AWaitThatGaveUpIsNotWokenByALaterCancel) {
    Runtime runtime = make_runtime();
    const cancel::CancelToken token;
    auto strand = asio::make_strand(runtime.executor());
    std::atomic<int> completions{0};
    asio::cancellation_signal signal;
    async_wait_cancelled(
        token, asio::bind_cancellation_slot(signal.slot(), asio::bind_executor(strand, [&](std::error_code) {
                                                completions.fetch_add(1);
                                            })));
    asio::dispatch(strand, [&signal] { signal.emit(asio::cancellation_type::terminal); });
    test::wait_until([&] { return completions.load() == 1; });
    token.cancel();
    // Runs after anything the cancel could have posted to the strand.
    std::promise<int> seen;
    asio::post(strand, [&] { seen.set_value(completions.load()); });
    EXPECT_EQ(seen.get_future().get(), 1);
}

}  // namespace
}  // namespace tavelin::runtime
