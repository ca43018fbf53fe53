/*
 * Races pairs of coroutines and checks both sides of the outcome: the winner's value or exception
 * reaches the waiter, tagged with its position, and the loser is cancelled without being waited
 * for. A loser may therefore still be running when the race returns, so tests wait for a promise,
 * sentinel or flag before they look at what it left behind. Cancel tokens serve as contestants
 * that stay pending until cancelled, and their waiter count shows whether a loser has withdrawn.
 * State that a loser may touch after the race is held through shared pointers.
 */
#include "runtime/race.hpp"

#include "core/cancel/cancel_token.hpp"
#include "runtime/blocking.hpp"
#include "runtime/cancel_wait.hpp"
#include "runtime/runtime.hpp"
#include "tests/runtime/test_support.hpp"

#include <gtest/gtest.h>
#include <asio/co_spawn.hpp>
#include <asio/use_future.hpp>

#include <atomic>
#include <future>
#include <memory>
#include <stdexcept>
#include <string>
#include <system_error>
#include <thread>
#include <variant>
#include <vector>

namespace tavelin::runtime {
namespace {

using test::make_runtime;

asio::awaitable<int> value(int v) {
    co_return v;
}
asio::awaitable<void> done() {
    co_return;
}
asio::awaitable<int> fails(std::string what) {
    throw std::runtime_error(what);
    // Never reached, but a co_return in the body is what makes this a coroutine, so the exception
    // is thrown when it is awaited and not when it is called.
    co_return 0;
}

// A contestant that waits for a token. When it loses it records how it ended, and its
// sentinel tells when its frame is gone.
struct LoserReport {
    // Written by the loser on a runtime thread and read by the test thread, hence atomic.
    std::atomic<bool> aborted{false};
};
// The unnamed sentinel parameter lives in the coroutine frame and is destroyed with it, after the
// body has ended and the report has been written.
asio::awaitable<std::string> wait_for(cancel::CancelToken token, std::shared_ptr<LoserReport> report,
                                      test::Sentinel) {
    try {
        co_await cancelled(std::move(token));
    } catch (const std::system_error& error) {
        report->aborted = error.code() == asio::error::operation_aborted;
        // Passed on so that the contestant still ends as cancelled; the handler only takes note of
        // the code.
        throw;
    }
    co_return "cancelled";
}

TEST(Race, TheFirstFinisherWinsAndTheLoserLeavesTheToken) {
    Runtime runtime = make_runtime();
    // Both orders are tried, so neither position may be favoured: the value wins at index 1 in one
    // round and at index 0 in the other.
    for (const bool waiter_first : {false, true}) {
        SCOPED_TRACE(waiter_first);
        const cancel::CancelToken never;
        auto report = std::make_shared<LoserReport>();
        auto gone = std::make_shared<std::promise<void>>();
        std::future<void> loser_gone = gone->get_future();
        if (waiter_first) {
            auto result = runtime.block_on(race(wait_for(never, report, test::Sentinel(gone)), value(5)));
            ASSERT_TRUE(result.has_value());
            EXPECT_EQ(*result, (RaceResult<std::string, int>(std::in_place_index<1>, 5)));
        } else {
            auto result = runtime.block_on(race(value(5), wait_for(never, report, test::Sentinel(gone))));
            ASSERT_TRUE(result.has_value());
            EXPECT_EQ(*result, (RaceResult<int, std::string>(std::in_place_index<0>, 5)));
        }
        // The race does not wait for its loser, so the report and the waiter count are settled
        // only once the loser's frame is gone.
        loser_gone.get();
        EXPECT_TRUE(report->aborted.load());
        EXPECT_EQ(never.waiter_count(), 0U);
    }
}

TEST(Race, SameTypesAreToldApartByIndexAndVoidGivesMonostate) {
    Runtime runtime = make_runtime();
    auto both_int = runtime.block_on(race(value(1), value(2)));
    ASSERT_TRUE(both_int.has_value());
    // Either side may finish first. What must hold is that index and value agree: 0 goes with 1,
    // and 1 goes with 2.
    EXPECT_TRUE(both_int->index() == 0 ? std::get<0>(*both_int) == 1 : std::get<1>(*both_int) == 2);

    const cancel::CancelToken never;
    auto with_void = runtime.block_on(race(done(), cancelled(never)));
    ASSERT_TRUE(with_void.has_value());
    // Both alternatives have the same type here, so only the index says which side won.
    EXPECT_EQ(*with_void, (RaceResult<void, void>(std::in_place_index<0>)));
}

asio::awaitable<std::string> winner_throws(cancel::CancelToken never) {
    auto report = std::make_shared<LoserReport>();
    try {
        // The second contestant waits on a token that nobody cancels, so the race can only be
        // decided by the failure.
        co_await race(fails("first and failing"), wait_for(std::move(never), report, test::Sentinel()));
    } catch (const std::runtime_error& error) {
        co_return error.what();
    }
    co_return "no exception";
}

TEST(Race, TheWinnersExceptionReachesTheWaiter) {
    Runtime runtime = make_runtime();
    const cancel::CancelToken never;
    EXPECT_EQ(runtime.block_on(winner_throws(never)), "first and failing");
}

asio::awaitable<int> blocked_then_fails(const Runtime* runtime, test::Gate gate,
                                        std::shared_ptr<std::promise<void>> entered,
                                        std::shared_ptr<std::atomic<bool>> ran_to_end) {
    // Named before co_await: g++ 12 destroys a lambda built inside the expression twice.
    auto call = [gate, entered, ran_to_end] {
        entered->set_value();
        gate.wait();
        ran_to_end->store(true);
    };
    co_await spawn_blocking(*runtime, std::move(call));
    // Reached only after the gate opens, when the race is long decided, so this must neither
    // replace the winner's result nor bring down the runtime.
    throw std::runtime_error("the loser's failure is nobody's");
}

TEST(Race, NobodyWaitsForALoserStuckInABlockingCall) {
    Runtime runtime = make_runtime();
    const cancel::CancelToken token;
    test::Gate gate;
    auto entered = std::make_shared<std::promise<void>>();
    std::future<void> in_call = entered->get_future();
    auto ran_to_end = std::make_shared<std::atomic<bool>>(false);
    std::thread canceller([&] {
        // Cancelling earlier could decide the race before the loser was inside its call, and the
        // test would no longer show a stuck loser.
        in_call.get();  // the blocking call is under way
        token.cancel();
    });
    // The race ends while the loser's call is still blocked at the gate: it never waited for it.
    auto result =
        runtime.block_on(race(blocked_then_fails(&runtime, gate, entered, ran_to_end), cancelled(token)));
    canceller.join();
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(result->index(), 1U);
    // The gate is still closed, so the call cannot have passed it. A race that waited for its
    // loser would never have got this far.
    EXPECT_FALSE(ran_to_end->load());
    gate.open();
    // Lets the call run to its end before the runtime goes out of scope.
    test::wait_until([&] { return ran_to_end->load(); });
}

asio::awaitable<void> mark_entered(const Runtime* runtime, std::shared_ptr<std::promise<void>> entered) {
    auto call = [entered] { entered->set_value(); };
    co_await spawn_blocking(*runtime, std::move(call));
}

TEST(Race, ALoserWhoseRaceWasDecidedBeforeItStartedStillStarts) {
    // A token cancelled before the task starts still lets the transfer start.
    Runtime runtime = make_runtime();
    const cancel::CancelToken token;
    token.cancel();
    for (int i = 0; i < 50; ++i) {
        auto entered = std::make_shared<std::promise<void>>();
        auto result = runtime.block_on(race(mark_entered(&runtime, entered), cancelled(token)));
        ASSERT_TRUE(result.has_value());
        // Waits for the blocking call to have run. If the loser were dropped before starting, this
        // would hang, since the local pointer keeps the promise alive and unset.
        entered->get_future().get();
    }
}

asio::awaitable<bool> resumes_on_worker(const Runtime* runtime) {
    const cancel::CancelToken token;
    // The thread owns a copy of the token, so it may outlast this coroutine. It cancels from
    // outside the runtime, which is what makes the place of resumption worth checking.
    std::thread([token] { token.cancel(); }).detach();
    // Nobody else holds the second token, so only the first contestant can win.
    co_await race(cancelled(token), cancelled(cancel::CancelToken()));
    co_return runtime->on_worker_thread();
}

TEST(Race, TheWaiterResumesOnItsOwnExecutor) {
    Runtime runtime = make_runtime();
    EXPECT_EQ(test::block_on_workers(runtime, resumes_on_worker(&runtime)), true);
}

// Races two waits that do not end by themselves, each with its own sentinel, so the test can tell
// when each frame is gone.
asio::awaitable<int> inner_race(cancel::CancelToken a, cancel::CancelToken b,
                                std::shared_ptr<LoserReport> report,
                                std::shared_ptr<std::promise<void>> gone_a,
                                std::shared_ptr<std::promise<void>> gone_b) {
    auto inner = co_await race(wait_for(std::move(a), report, test::Sentinel(gone_a)),
                               wait_for(std::move(b), report, test::Sentinel(gone_b)));
    co_return static_cast<int>(inner.index());
}

TEST(Race, CancellingARaceReachesBothContestants) {
    Runtime runtime = make_runtime();
    const cancel::CancelToken a;
    const cancel::CancelToken b;
    // Both waits write to this one report; the two sentinels and the two waiter counts are what
    // cover each of them separately.
    auto report = std::make_shared<LoserReport>();
    auto gone_a = std::make_shared<std::promise<void>>();
    auto gone_b = std::make_shared<std::promise<void>>();
    std::future<void> a_gone = gone_a->get_future();
    std::future<void> b_gone = gone_b->get_future();
    // The outer race is won by the plain value; the inner race, its loser, is cancelled,
    // and passes the signal on to both of its contestants.
    auto outer = runtime.block_on(race(inner_race(a, b, report, gone_a, gone_b), value(9)));
    ASSERT_TRUE(outer.has_value());
    EXPECT_EQ(outer->index(), 1U);
    // Both frames must be gone before the report and the counts are read, since the outer race
    // returned without waiting for them.
    a_gone.get();
    b_gone.get();
    EXPECT_TRUE(report->aborted.load());
    EXPECT_EQ(a.waiter_count(), 0U);
    EXPECT_EQ(b.waiter_count(), 0U);
}

asio::awaitable<void> race_and_count(cancel::CancelToken token, std::shared_ptr<std::atomic<int>> wins,
                                     std::shared_ptr<std::atomic<int>> completions) {
    // The plain value is ready at once while the cancel comes from another thread, so either side
    // may win.
    auto result = co_await race(cancelled(token), value(1));
    if (result.index() == 0) wins->fetch_add(1);
    completions->fetch_add(1);
}

TEST(Race, ManyRacesAgainstConcurrentCancelsEachCompleteOnce) {
    constexpr int count = 300;
    Runtime runtime = make_runtime({.worker_threads = 4, .blocking_threads = 1});
    // Sized once and never grown, so the canceller and the loop below can walk it at the same time
    // without references going stale.
    std::vector<cancel::CancelToken> tokens(count);
    auto wins = std::make_shared<std::atomic<int>>(0);
    auto completions = std::make_shared<std::atomic<int>>(0);
    std::vector<std::future<void>> races;
    std::thread canceller([&tokens] {
        for (const cancel::CancelToken& token : tokens) token.cancel();
    });
    // Runs alongside the canceller, so a token may be cancelled before, during or after its race.
    for (const cancel::CancelToken& token : tokens) {
        races.push_back(
            asio::co_spawn(runtime.executor(), race_and_count(token, wins, completions), asio::use_future));
    }
    // get() also rethrows, so a race that ended with an exception fails the test here.
    for (std::future<void>& one : races) one.get();
    canceller.join();
    // A race resumed twice would push this above 300, and one never resumed would already have
    // hung in get().
    EXPECT_EQ(completions->load(), count);
    EXPECT_LE(wins->load(), count);
    for (const cancel::CancelToken& token : tokens) EXPECT_EQ(token.waiter_count(), 0U);
}

}  // namespace
}  // namespace tavelin::runtime
