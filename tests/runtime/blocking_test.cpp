/*
 * Follows calls handed from coroutines to blocking threads and back, checking where each part runs
 * and how results return. A coroutine awaits spawn_blocking, which runs the callable on a blocking
 * thread and gives an expected holding its value or a TaskError. Tests enter through block_on or
 * through co_spawn with a future. Waiting on such futures blocks, so coroutines here do that
 * inside another spawn_blocking call and leave the workers free to finish the tasks being waited
 * for.
 */
#include "runtime/blocking.hpp"

#include "runtime/runtime.hpp"
#include "tests/runtime/test_support.hpp"

#include <gtest/gtest.h>
#include <asio/co_spawn.hpp>
#include <asio/use_awaitable.hpp>
#include <asio/use_future.hpp>

#include <future>
#include <latch>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace tavelin::runtime {
namespace {

using test::make_runtime;

// Where each stage of one hand-off ran. Every flag starts false, so a stage that never ran fails
// its check, except inside_on_worker, which is expected to stay false.
struct Seen {
    bool before_on_worker = false;
    bool inside_on_blocking = false;
    bool inside_on_worker = false;
    bool after_on_worker = false;
    bool value_came_back = false;
};

asio::awaitable<Seen> hand_off(const Runtime* runtime) {
    Seen seen;
    seen.before_on_worker = runtime->on_worker_thread();
    // Lambdas are named before co_await: g++ 12 destroys one built inside the expression twice.
    auto look = [&] {
        // Writing through the reference is sound because the coroutine stays suspended, with seen
        // in its frame, until this call has ended.
        seen.inside_on_blocking = runtime->on_blocking_thread();
        seen.inside_on_worker = runtime->on_worker_thread();
        return 7;
    };
    const auto result = co_await spawn_blocking(*runtime, std::move(look));
    seen.after_on_worker = runtime->on_worker_thread();
    seen.value_came_back = result == 7;
    co_return seen;
}

// Many hand-offs at once, each checking where its parts ran.
asio::awaitable<std::vector<Seen>> many_hand_offs(const Runtime* runtime, int count) {
    std::vector<Seen> all;
    std::vector<std::future<Seen>> running;
    for (int i = 0; i < count; ++i) {
        running.push_back(asio::co_spawn(runtime->executor(), hand_off(runtime), asio::use_future));
    }
    // Collected on a blocking thread: waiting on futures is a blocking call.
    auto collect = [&running, &all] {
        // Takes up one blocking thread until all futures are ready, so the pool needs at least one
        // more for the hand-offs themselves. With four threads, three remain to serve the 32.
        for (auto& one : running) all.push_back(one.get());
    };
    auto collected = co_await spawn_blocking(*runtime, std::move(collect));
    EXPECT_TRUE(collected.has_value());
    co_return all;
}

TEST(SpawnBlocking, RunsOffTheSchedulerAndResumesOnIt) {
    Runtime runtime = make_runtime({.worker_threads = 2, .blocking_threads = 4});
    const std::expected<std::vector<Seen>, TaskError> all = runtime.block_on(many_hand_offs(&runtime, 32));
    ASSERT_TRUE(all.has_value());
    ASSERT_EQ(all->size(), 32U);
    for (const Seen& seen : *all) {
        EXPECT_TRUE(seen.before_on_worker);
        EXPECT_TRUE(seen.inside_on_blocking);
        EXPECT_FALSE(seen.inside_on_worker);
        EXPECT_TRUE(seen.after_on_worker);
        EXPECT_TRUE(seen.value_came_back);
    }
}

std::unique_ptr<std::string> make_moved() {
    return std::make_unique<std::string>("moved");
}

asio::awaitable<std::expected<std::unique_ptr<std::string>, TaskError>> move_only(const Runtime* runtime) {
    co_return co_await spawn_blocking(*runtime, &make_moved);
}

TEST(SpawnBlocking, GivesAMoveOnlyValue) {
    Runtime runtime = make_runtime();
    auto result = runtime.block_on(move_only(&runtime));
    ASSERT_TRUE(result.has_value() && result->has_value());
    // Three layers to open: the expected from block_on, the expected from spawn_blocking, then the
    // unique_ptr.
    EXPECT_EQ(***result, "moved");
}

asio::awaitable<std::expected<void, TaskError>> throwing(const Runtime* runtime) {
    auto fail = [] { throw std::runtime_error("disk on fire"); };
    co_return co_await spawn_blocking(*runtime, std::move(fail));
}

TEST(SpawnBlocking, AnExceptionBecomesAValue) {
    Runtime runtime = make_runtime();
    const std::expected<void, TaskError> expected =
        std::unexpected(TaskError{TaskError::Kind::Threw, "disk on fire"});
    // block_on wraps its own expected around the coroutine's. The two are equal only if the outer
    // one holds a value and that value is this error, so the exception must have been caught at
    // the call and not by block_on.
    EXPECT_EQ(runtime.block_on(throwing(&runtime)), expected);
}

asio::awaitable<void> wait_at(const Runtime* runtime, test::Gate gate) {
    auto wait = [gate] { gate.wait(); };
    co_await spawn_blocking(*runtime, std::move(wait));
}

asio::awaitable<bool> open_while_blocked(const Runtime* runtime, test::Gate gate) {
    std::future<void> waiter = asio::co_spawn(runtime->executor(), wait_at(runtime, gate), asio::use_future);
    // The only worker thread runs this while the other task's call is blocked: opening
    // the gate here is possible only because that call does not hold the worker.
    gate.open();
    // Calling get() directly would block the only worker, which wait_at needs in order to resume
    // and complete the future.
    auto collect = [&waiter] { waiter.get(); };
    co_await spawn_blocking(*runtime, std::move(collect));
    co_return true;
}

TEST(SpawnBlocking, ABlockedCallDoesNotHoldTheScheduler) {
    // Two blocking threads are needed: one may still be held at the gate when the other starts to
    // collect.
    Runtime runtime = make_runtime({.worker_threads = 1, .blocking_threads = 2});
    EXPECT_EQ(runtime.block_on(open_while_blocked(&runtime, test::Gate())), true);
}

asio::awaitable<void> meet(const Runtime* runtime, std::shared_ptr<std::latch> all_there) {
    // The closure owns a share of the latch, so the latch lives as long as any call that may still
    // touch it.
    auto arrive = [all_there] { all_there->arrive_and_wait(); };
    co_await spawn_blocking(*runtime, std::move(arrive));
}

TEST(SpawnBlocking, ThePoolRunsAsManyCallsAtOnceAsItHasThreads) {
    constexpr std::size_t count = 16;
    // The latch opens only at the sixteenth arrival. With one thread fewer, fifteen calls would
    // wait for one that cannot start, and the test would hang instead of failing an expectation.
    Runtime runtime = make_runtime({.worker_threads = 2, .blocking_threads = count});
    // Every call waits for all the others: they can only end if they all run at once.
    auto all_there = std::make_shared<std::latch>(static_cast<std::ptrdiff_t>(count));
    std::vector<std::future<void>> running;
    for (std::size_t i = 0; i < count; ++i) {
        running.push_back(asio::co_spawn(runtime.executor(), meet(&runtime, all_there), asio::use_future));
    }
    for (auto& one : running) one.get();
}

}  // namespace
}  // namespace tavelin::runtime
