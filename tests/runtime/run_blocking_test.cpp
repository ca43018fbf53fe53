/*
 * Checks how run_blocking hands a function to the runtime's blocking threads and brings back
 * either its result or word that a cancel token fired. The outcome's index tells the two apart: 0
 * holds the result, or the error made from an exception, and 1 means the token came first. Small
 * coroutines wrap one such call each, and the tests pass them to block_on or spawn them on the
 * workers. Gates and promises shared with the blocking function put a cancel or a shutdown at a
 * known moment; one stress test leaves that moment to chance.
 */
#include "runtime/blocking.hpp"

#include "core/cancel/cancel_token.hpp"
#include "runtime/runtime.hpp"
#include "tests/runtime/test_support.hpp"

#include <gtest/gtest.h>
#include <asio/co_spawn.hpp>
#include <asio/detached.hpp>
#include <asio/use_future.hpp>

#include <atomic>
#include <chrono>
#include <cstddef>
#include <future>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace tavelin::runtime {
namespace {

using test::make_runtime;

int seven() {
    return 7;
}
using SevenOutcome = BlockingOutcome<decltype(&seven)>;

asio::awaitable<SevenOutcome> run_seven(const Runtime* runtime, cancel::CancelToken token) {
    co_return co_await run_blocking(*runtime, std::move(token), &seven);
}

TEST(RunBlocking, CompletesWithTheResultWhenTheTokenStaysQuiet) {
    Runtime runtime = make_runtime();
    // The coroutine gets a copy that shares this token's state, so the waiter count read here
    // covers the wait done there.
    const cancel::CancelToken token;
    const auto outcome = runtime.block_on(run_seven(&runtime, token));
    ASSERT_TRUE(outcome.has_value());
    EXPECT_EQ(*outcome, SevenOutcome(std::in_place_index<0>, 7));
    // Finished first, the call left the token's list.
    EXPECT_EQ(token.waiter_count(), 0U);
}

asio::awaitable<std::string> run_throwing(const Runtime* runtime) {
    auto fail = [] {
        throw std::runtime_error("disk on fire");
        // Never reached, but it makes the lambda's result type int; with the throw alone it would
        // be void.
        return 0;
    };
    const auto outcome = co_await run_blocking(*runtime, cancel::CancelToken(), std::move(fail));
    // Any other outcome gives an empty string, which fails the comparison with the thrown text.
    co_return outcome.index() == 0 && !std::get<0>(outcome) ? std::get<0>(outcome).error().detail : "";
}

TEST(RunBlocking, AnExceptionBecomesAValue) {
    Runtime runtime = make_runtime();
    EXPECT_EQ(runtime.block_on(run_throwing(&runtime)), "disk on fire");
}

// f waits at `gate`, then reports that it ended through `ended`.
struct GatedCall {
    test::Gate gate;
    // A promise can be set once, so the function of one GatedCall may run only once: a second
    // set_value would throw.
    std::shared_ptr<std::promise<void>> entered = std::make_shared<std::promise<void>>();
    std::shared_ptr<std::promise<void>> ended = std::make_shared<std::promise<void>>();

    // Captures copies rather than this, because after a cancel the function may still be running
    // when the coroutine that held the GatedCall has ended.
    auto function() const {
        return [gate = gate, entered = entered, ended = ended] {
            entered->set_value();
            gate.wait();
            ended->set_value();
            return 1;
        };
    }
};
using GatedOutcome = BlockingOutcome<decltype(GatedCall{}.function())>;

asio::awaitable<std::size_t> run_gated(const Runtime* runtime, cancel::CancelToken token, GatedCall call) {
    auto f = call.function();
    const auto outcome = co_await run_blocking(*runtime, std::move(token), std::move(f));
    co_return outcome.index();
}

TEST(RunBlocking, ACancelWhileTheCallBlocksCompletesAtOnceAndTheCallRunsOn) {
    Runtime runtime = make_runtime();
    const cancel::CancelToken token;
    GatedCall call;
    std::future<std::size_t> outcome =
        asio::co_spawn(runtime.executor(), run_gated(&runtime, token, call), asio::use_future);
    // Without this wait the cancel could arrive before the call has started, which is the next
    // test's case.
    call.entered->get_future().get();
    token.cancel();
    // The gate is still closed: the waiter came back without waiting for the call.
    EXPECT_EQ(outcome.get(), 1U);
    call.gate.open();
    // Becomes ready only if the call went on past the gate after its waiter had left.
    call.ended->get_future().get();
}

TEST(RunBlocking, AnAlreadyCancelledTokenStillStartsTheCallAndCompletesAtOnce) {
    Runtime runtime = make_runtime();
    const cancel::CancelToken token;
    token.cancel();
    GatedCall call;
    std::future<std::size_t> outcome =
        asio::co_spawn(runtime.executor(), run_gated(&runtime, token, call), asio::use_future);
    // The gate is still closed here, so the 1 cannot come from a call that finished.
    EXPECT_EQ(outcome.get(), 1U);
    // Blocks until the function has been entered, which shows that the early cancel did not drop
    // it.
    call.entered->get_future().get();
    call.gate.open();
    call.ended->get_future().get();
}

struct Tally {
    // Sized once by the constructor, with each counter starting at zero. Atomics can be neither
    // copied nor moved, so these vectors must not grow later.
    std::vector<std::atomic<int>> completions;
    std::vector<std::atomic<int>> calls;
    std::atomic<int> wrong_values{0};
    explicit Tally(std::size_t count) : completions(count), calls(count) {}
};

asio::awaitable<void> run_counted(const Runtime* runtime, cancel::CancelToken token,
                                  std::shared_ptr<Tally> tally, std::size_t index) {
    // Holds its own share of the tally, since after a cancel the call may outlive this coroutine.
    auto f = [tally, index] {
        tally->calls[index].fetch_add(1);
        std::this_thread::yield();
        return index;
    };
    const auto outcome = co_await run_blocking(*runtime, std::move(token), std::move(f));
    // Each call returns its own index, so a result delivered to the wrong waiter shows up here.
    // Index 1 carries no result to compare.
    if (outcome.index() == 0 && std::get<0>(outcome) != index) tally->wrong_values.fetch_add(1);
    tally->completions[index].fetch_add(1);
}

TEST(RunBlocking, CancelsRacingCompletionsCompleteEachCallExactlyOnce) {
    constexpr std::size_t count = 2000;
    Runtime runtime = make_runtime({.worker_threads = 4, .blocking_threads = 4});
    auto tally = std::make_shared<Tally>(count);
    std::vector<cancel::CancelToken> tokens(count);
    std::vector<std::future<void>> running;
    running.reserve(count);
    // Cancelled from another thread while the calls are being started and run: each cancel
    // may come before the start, during the call, or after it ended.
    std::thread canceller([&tokens] {
        // Takes the even indexes, 1000 of the 2000 tokens; the odd ones are never cancelled.
        for (std::size_t i = 0; i < tokens.size(); i += 2) tokens[i].cancel();
    });
    for (std::size_t i = 0; i < count; ++i) {
        running.push_back(
            asio::co_spawn(runtime.executor(), run_counted(&runtime, tokens[i], tally, i), asio::use_future));
    }
    canceller.join();
    for (auto& one : running) one.get();
    // Every call runs, even when its waiter was told first: wait for the stragglers.
    test::wait_until([&] {
        for (const auto& calls : tally->calls) {
            if (calls.load() == 0) return false;
        }
        return true;
    });
    for (std::size_t i = 0; i < count; ++i) {
        SCOPED_TRACE(i);
        // A waiter resumed both by its cancel and by its finished call would count 2.
        EXPECT_EQ(tally->completions[i].load(), 1);
        EXPECT_EQ(tally->calls[i].load(), 1);
    }
    EXPECT_EQ(tally->wrong_values.load(), 0);
    for (const cancel::CancelToken& token : tokens) EXPECT_EQ(token.waiter_count(), 0U);
}

asio::awaitable<void> run_gated_held(const Runtime* runtime, cancel::CancelToken token, GatedCall call,
                                     test::Sentinel) {
    auto f = call.function();
    co_await run_blocking(*runtime, std::move(token), std::move(f));
}

TEST(RunBlocking, ACallNeverStartedIsUnwoundWithTheRuntimeThoughItsTokenLives) {
    GatedCall blocker;
    const cancel::CancelToken token;  // outlives the runtime and is never cancelled
    auto gone = std::make_shared<std::promise<void>>();
    std::future<void> unwound = gone->get_future();
    {
        Runtime runtime = make_runtime({.worker_threads = 2, .blocking_threads = 1});
        asio::co_spawn(runtime.executor(), run_gated(&runtime, cancel::CancelToken(), blocker),
                       asio::detached);
        // The blocker must hold the thread first; otherwise the second call, whose gate nobody
        // opens, could take it and never end.
        blocker.entered->get_future().get();
        // Queued behind the blocker on the only blocking thread, so it never starts.
        asio::co_spawn(runtime.executor(), run_gated_held(&runtime, token, GatedCall(), test::Sentinel(gone)),
                       asio::detached);
        // One waiter means the second task has reached its wait, so the teardown below meets a
        // registered waiter.
        test::wait_until([&] { return token.waiter_count() == 1; });
        EXPECT_FALSE(runtime.shutdown(std::chrono::milliseconds(10)));
    }
    blocker.gate.open();
    // Returns once the second task's frame, with the Sentinel in it, is being destroyed. The token
    // is still alive, so the count below shows that unwinding removed the waiter.
    unwound.get();
    EXPECT_EQ(token.waiter_count(), 0U);
}

}  // namespace
}  // namespace tavelin::runtime
