/*
 * Checks a counting semaphore whose acquire suspends a coroutine until a permit is free, and whose
 * permits go back when released, overwritten or destroyed. Waiting tasks form a queue that is
 * served in order of arrival, and a task that loses a race or is unwound has to leave it. The
 * tests mostly take the permits first, spawn tasks that must queue, and poll waiting() until they
 * have done so before the next step. The final counts of permits and waiters then show whether one
 * was lost or left behind.
 */
#include "runtime/semaphore.hpp"

#include "core/cancel/cancel_token.hpp"
#include "runtime/cancel_wait.hpp"
#include "runtime/race.hpp"
#include "runtime/runtime.hpp"
#include "tests/runtime/test_support.hpp"

#include <gtest/gtest.h>
#include <asio/co_spawn.hpp>
#include <asio/detached.hpp>
#include <asio/use_future.hpp>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <mutex>
#include <vector>

namespace tavelin::runtime {
namespace {

using test::make_runtime;

// Follows the count from 2 down to 0, up to 1 by release, and to 2 by assignment. Giving back an
// already empty permit must not raise it.
TEST(Semaphore, PermitsAreTakenAndGivenBack) {
    const auto semaphore = Semaphore::create(2);
    std::optional<Permit> first = semaphore->try_acquire();
    std::optional<Permit> second = semaphore->try_acquire();
    ASSERT_TRUE(first && second);
    EXPECT_TRUE(*first);
    EXPECT_FALSE(semaphore->try_acquire().has_value());
    EXPECT_EQ(semaphore->available(), 0U);
    first->release();
    EXPECT_FALSE(*first);
    EXPECT_EQ(semaphore->available(), 1U);
    Permit moved = std::move(*second);
    second.reset();  // the moved-from permit gives nothing back
    EXPECT_EQ(semaphore->available(), 1U);
    moved = Permit();  // assignment gives the old permit back
    EXPECT_EQ(semaphore->available(), 2U);
}

asio::awaitable<int> hold(std::shared_ptr<Semaphore> semaphore, int id, std::shared_ptr<std::mutex> lock,
                          std::shared_ptr<std::vector<int>> order) {
    // Declared before the guard, so it is destroyed after it: the permit goes back once the id is
    // written and the mutex unlocked, and the next waiter cannot write ahead of this one.
    Permit permit = co_await semaphore->acquire();
    const std::lock_guard guard(*lock);
    order->push_back(id);
    co_return id;
}

TEST(Semaphore, WaitersGetPermitsInTheOrderTheyCame) {
    Runtime runtime = make_runtime();
    const auto semaphore = Semaphore::create(1);
    std::optional<Permit> held = semaphore->try_acquire();
    auto lock = std::make_shared<std::mutex>();
    auto order = std::make_shared<std::vector<int>>();
    std::vector<std::future<int>> waiters;
    for (int id = 0; id < 5; ++id) {
        waiters.push_back(
            asio::co_spawn(runtime.executor(), hold(semaphore, id, lock, order), asio::use_future));
        // Lets each task join the queue before the next is spawned. Several workers run them, so
        // without this wait they could reach acquire in any order.
        test::wait_until([&] { return semaphore->waiting() == static_cast<std::size_t>(id + 1); });
    }
    // A wait of zero only asks for the state: the first waiter must still be stuck while the
    // permit is held.
    EXPECT_EQ(waiters.front().wait_for(std::chrono::seconds(0)), std::future_status::timeout);
    held.reset();  // each waiter in turn takes the permit and gives it back
    for (std::future<int>& waiter : waiters) waiter.get();
    EXPECT_EQ(*order, (std::vector<int>{0, 1, 2, 3, 4}));
    EXPECT_EQ(semaphore->available(), 1U);
}

// The send task's shape: wait for a permit unless the token fires first.
asio::awaitable<bool> permit_or_cancel(std::shared_ptr<Semaphore> semaphore, cancel::CancelToken token) {
    // On a win the permit lives inside this result, so it goes back when the coroutine returns.
    auto result = co_await race(semaphore->acquire(), cancelled(std::move(token)));
    co_return result.index() == 0;
}

TEST(Semaphore, AnAcquireThatLosesToATokenLeavesTheQueue) {
    Runtime runtime = make_runtime();
    const auto semaphore = Semaphore::create(1);
    std::optional<Permit> held = semaphore->try_acquire();
    const cancel::CancelToken token;
    std::future<bool> got =
        asio::co_spawn(runtime.executor(), permit_or_cancel(semaphore, token), asio::use_future);
    // Both sides of the race must be registered; a cancel sent earlier could end it before the
    // acquire has queued, and the test would show nothing about leaving the queue.
    test::wait_until([&] { return semaphore->waiting() == 1 && token.waiter_count() == 1; });
    token.cancel();
    EXPECT_FALSE(got.get());
    test::wait_until([&] { return semaphore->waiting() == 0; });  // the loser leaves at once
    held.reset();
    EXPECT_EQ(semaphore->available(), 1U);  // nobody took the permit on its way out
}

TEST(Semaphore, APermitWinsOverATokenThatNeverFires) {
    Runtime runtime = make_runtime();
    const auto semaphore = Semaphore::create(1);
    const cancel::CancelToken never;
    EXPECT_EQ(runtime.block_on(permit_or_cancel(semaphore, never)), true);
    // Here the token's side is the loser, and its waiter must leave the list although the token
    // never fires.
    test::wait_until([&] { return never.waiter_count() == 0; });
    EXPECT_EQ(semaphore->available(), 1U);  // the permit went back with the race's result
}

asio::awaitable<void> use_limited(std::shared_ptr<Semaphore> semaphore,
                                  std::shared_ptr<std::atomic<int>> inside,
                                  std::shared_ptr<std::atomic<int>> most) {
    Permit permit = co_await semaphore->acquire();
    // fetch_add returns the count before this task, so adding 1 includes it.
    const int now = inside->fetch_add(1) + 1;
    int seen = most->load();
    // Raises the maximum without a lock. A failed exchange reloads seen: with now 3 and seen 1, if
    // another task stores 2 first, the loop retries with 2 and stores 3; had it stored 3, the loop
    // would end.
    while (now > seen && !most->compare_exchange_weak(seen, now)) {
    }
    // Must come before the permit goes back at the end of the scope; otherwise the next holder
    // could be counted together with this one, giving 4 with 3 permits.
    inside->fetch_sub(1);
}

TEST(Semaphore, ManyTasksNeverHoldMorePermitsThanThereAre) {
    constexpr int tasks = 400;
    constexpr std::size_t permits = 3;
    // One worker more than there are permits. A task never suspends while it holds a permit, so
    // with 3 workers the count could not pass 3 even if the semaphore failed.
    Runtime runtime = make_runtime({.worker_threads = 4, .blocking_threads = 1});
    const auto semaphore = Semaphore::create(permits);
    auto inside = std::make_shared<std::atomic<int>>(0);
    auto most = std::make_shared<std::atomic<int>>(0);
    std::vector<std::future<void>> running;
    for (int i = 0; i < tasks; ++i) {
        running.push_back(
            asio::co_spawn(runtime.executor(), use_limited(semaphore, inside, most), asio::use_future));
    }
    for (std::future<void>& one : running) one.get();
    EXPECT_LE(most->load(), static_cast<int>(permits));
    // How many tasks overlap depends on scheduling, so reaching 3 is not required.
    EXPECT_GE(most->load(), 1);
    EXPECT_EQ(semaphore->available(), permits);
    EXPECT_EQ(semaphore->waiting(), 0U);
}

asio::awaitable<void> wait_for_permit(std::shared_ptr<Semaphore> semaphore, test::Sentinel) {
    Permit permit = co_await semaphore->acquire();
}

TEST(Semaphore, DestroyingTheRuntimeUnwindsAWaitingAcquire) {
    auto gone = std::make_shared<std::promise<void>>();
    std::future<void> unwound = gone->get_future();
    // Declared outside the block so that the permit outlives the runtime and the waiting task is
    // never granted it.
    std::optional<Permit> held;
    // Watches the semaphore without keeping it alive.
    std::weak_ptr<Semaphore> weak;
    {
        Runtime runtime = make_runtime();
        auto semaphore = Semaphore::create(1);
        weak = semaphore;
        held = semaphore->try_acquire();
        asio::co_spawn(runtime.executor(), wait_for_permit(semaphore, test::Sentinel(gone)), asio::detached);
        test::wait_until([&] { return semaphore->waiting() == 1; });
    }
    unwound.get();
    ASSERT_FALSE(weak.expired());  // the held permit still keeps it
    EXPECT_EQ(weak.lock()->waiting(), 0U);
    // Gives up the last share. If the unwound task or its queue entry still held one, the
    // semaphore would not expire.
    held.reset();
    EXPECT_TRUE(weak.expired());
}

}  // namespace
}  // namespace tavelin::runtime
