#include "runtime/runtime.hpp"

#include "core/cancel/cancel_token.hpp"
#include "runtime/blocking.hpp"
#include "runtime/cancel_wait.hpp"
#include "tests/runtime/test_support.hpp"

#include <gtest/gtest.h>
#include <asio/co_spawn.hpp>
#include <asio/detached.hpp>
#include <asio/use_awaitable.hpp>
#include <asio/use_future.hpp>

#include <pthread.h>
#include <array>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <functional>
#include <future>
#include <stdexcept>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

namespace tavelin::runtime {
namespace {

using test::make_runtime;

asio::awaitable<int> answer() {
    co_return 42;
}
asio::awaitable<void> nothing() {
    co_return;
}
asio::awaitable<int> throws() {
    throw std::runtime_error("boom");
    co_return 0;
}
struct Where {
    std::thread::id thread;
    bool on_worker = false;
    bool on_blocking = false;
    friend bool operator==(const Where&, const Where&) = default;
};
asio::awaitable<Where> where(const Runtime* runtime) {
    co_return Where{std::this_thread::get_id(), runtime->on_worker_thread(), runtime->on_blocking_thread()};
}
// Where the task runs, where a task it spawns runs, and where it resumes after a blocking call.
asio::awaitable<std::array<Where, 3>> places(const Runtime* runtime) {
    const Where first = co_await where(runtime);
    const Where spawned = co_await asio::co_spawn(runtime->executor(), where(runtime), asio::use_awaitable);
    auto nothing_much = [] {};
    (void)co_await spawn_blocking(*runtime, std::move(nothing_much));
    const Where after = co_await where(runtime);
    co_return std::array<Where, 3>{first, spawned, after};
}

std::string thread_name() {
    std::array<char, 16> name{};
    pthread_getname_np(pthread_self(), name.data(), name.size());
    return name.data();
}
asio::awaitable<std::string> names_seen(const Runtime* runtime) {
    std::string worker = thread_name();
    BlockingResult<std::string (*)()> blocking = co_await spawn_blocking(*runtime, &thread_name);
    co_return worker + "|" + blocking.value_or("failed");
}

TEST(Runtime, BuildsTheRequestedNumbersOfThreads) {
    Runtime runtime = make_runtime({.worker_threads = 3, .blocking_threads = 5});
    EXPECT_EQ(runtime.worker_count(), 3U);
    EXPECT_EQ(runtime.blocking_count(), 5U);
}

TEST(Runtime, DefaultsToTheHardwareConcurrencyAndAGenerousBlockingPool) {
    Runtime runtime = make_runtime({});
    EXPECT_EQ(runtime.worker_count(), std::max(1U, std::thread::hardware_concurrency()));
    EXPECT_EQ(runtime.blocking_count(), 64U);
}

TEST(Runtime, BlockOnGivesTheTasksValue) {
    Runtime runtime = make_runtime();
    EXPECT_EQ(runtime.block_on(answer()), 42);
    EXPECT_TRUE(runtime.block_on(nothing()).has_value());
}

TEST(Runtime, BlockOnRunsTheTaskOnTheCallingThreadAndWhatItSpawnsOnTheWorkers) {
    Runtime runtime = make_runtime();
    EXPECT_FALSE(runtime.on_worker_thread());
    EXPECT_FALSE(runtime.on_blocking_thread());
    const Where caller{std::this_thread::get_id(), false, false};
    const auto seen = runtime.block_on(places(&runtime));
    ASSERT_TRUE(seen.has_value());
    EXPECT_EQ((*seen)[0], caller);
    EXPECT_TRUE((*seen)[1].on_worker);
    EXPECT_EQ((*seen)[2], caller);
}

TEST(Runtime, BlockOnTurnsAnExceptionIntoAValue) {
    Runtime runtime = make_runtime();
    EXPECT_EQ(runtime.block_on(throws()), std::unexpected(TaskError{TaskError::Kind::Threw, "boom"}));
}

TEST(Runtime, NamesEveryThreadOfBothPools) {
    const struct {
        std::string given;
        std::string seen;
    } cases[] = {
        {"tavelin-io", "tavelin-io"},
        {"a-name-longer-than-fifteen", "a-name-longer-t"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.given);
        Runtime runtime = make_runtime({.worker_threads = 2, .blocking_threads = 2, .thread_name = c.given});
        EXPECT_EQ(test::block_on_workers(runtime, names_seen(&runtime)), c.seen + "|" + c.seen);
    }
}

TEST(Runtime, AThreadTheSystemRefusesIsAnError) {
    // Refused at the first thread, among the workers, and at the first blocking thread.
    for (const std::size_t refused : {0U, 1U, 2U}) {
        SCOPED_TRACE(refused);
        std::expected<Runtime, RuntimeError> built = Runtime::build({
            .worker_threads = 2,
            .blocking_threads = 2,
            .before_thread_start =
                [refused](std::size_t index) {
                    if (index == refused) throw std::system_error(EAGAIN, std::generic_category());
                },
        });
        ASSERT_FALSE(built.has_value());
        EXPECT_EQ(built.error().kind, RuntimeError::Kind::ThreadStart);
        EXPECT_EQ(built.error().cause, std::error_code(EAGAIN, std::generic_category()));
        EXPECT_EQ(built.error().message(), "cannot start a thread of the async runtime");
    }
}

// Starts a blocking call that holds its thread until `release` says so, then, once it runs,
// `count` more; the sum of their results.
int blocking_calls(const Runtime& runtime, int count, const std::function<bool()>& release) {
    std::atomic<bool> holding{false};
    std::function<int()> hold = [&holding, &release] {
        holding = true;
        test::wait_until(release);
        return 0;
    };
    std::vector<std::future<BlockingResult<std::function<int()>>>> calls;
    calls.push_back(
        asio::co_spawn(runtime.executor(), spawn_blocking(runtime, std::move(hold)), asio::use_future));
    test::wait_until([&holding] { return holding.load(); });
    for (int i = 1; i <= count; ++i) {
        std::function<int()> call = [i] { return i; };
        calls.push_back(
            asio::co_spawn(runtime.executor(), spawn_blocking(runtime, std::move(call)), asio::use_future));
    }
    int sum = 0;
    for (auto& call : calls) sum += call.get().value();
    return sum;
}

// Blocking threads after the first start when calls need them; one the system refuses then
// leaves its calls to the threads there are.
TEST(Runtime, ALaterBlockingThreadTheSystemRefusesLeavesTheWorkToTheOthers) {
    std::atomic<int> refusals{0};
    std::expected<Runtime, RuntimeError> built = Runtime::build({
        .worker_threads = 2,
        .blocking_threads = 4,
        .before_thread_start =
            [&refusals](std::size_t index) {
                if (index > 2) {
                    ++refusals;
                    throw std::system_error(EAGAIN, std::generic_category());
                }
            },
    });
    ASSERT_TRUE(built.has_value());
    // The first call keeps the only thread busy until another call has asked for a thread.
    EXPECT_EQ(blocking_calls(*built, 50, [&refusals] { return refusals > 0; }), 50 * 51 / 2);
    EXPECT_TRUE(built->shutdown(std::chrono::minutes(1)));
}

TEST(Runtime, ShutdownOfAnIdleRuntimeEndsEveryThread) {
    Runtime runtime = make_runtime();
    EXPECT_TRUE(runtime.shutdown(std::chrono::milliseconds(1000 * 60)));
    EXPECT_TRUE(runtime.shutdown(std::chrono::milliseconds(0)));  // a second call does nothing
    EXPECT_EQ(runtime.block_on(answer()), std::unexpected(TaskError{TaskError::Kind::Abandoned, {}}));
}

asio::awaitable<void> wait_forever(cancel::CancelToken token, test::Sentinel) {
    co_await cancelled(token);
}

TEST(Runtime, BlockOnGivesUpWhenTheRuntimeShutsDown) {
    Runtime runtime = make_runtime();
    const cancel::CancelToken never;
    std::thread stopper([&] {
        test::wait_until([&] { return never.waiter_count() == 1; });
        runtime.shutdown();
    });
    EXPECT_EQ(runtime.block_on(wait_forever(never, {})),
              std::unexpected(TaskError{TaskError::Kind::Abandoned, {}}));
    stopper.join();
}

TEST(Runtime, DestroyingTheRuntimeUnwindsATaskStillWaiting) {
    // The task holds the token it waits on, which nobody will cancel: only the runtime's
    // destruction can free it (the address sanitizer's leak check watches this).
    auto gone = std::make_shared<std::promise<void>>();
    std::future<void> unwound = gone->get_future();
    {
        Runtime runtime = make_runtime();
        cancel::CancelToken token;
        asio::co_spawn(runtime.executor(), wait_forever(token, test::Sentinel(gone)), asio::detached);
        test::wait_until([&] { return token.waiter_count() == 1; });
    }
    unwound.get();
}

asio::awaitable<void> block_at(const Runtime* runtime, test::Gate gate,
                               std::shared_ptr<std::promise<void>> entered, test::Sentinel) {
    // Named before co_await: g++ 12 destroys a lambda built inside the expression twice.
    auto call = [gate, entered] {
        entered->set_value();
        gate.wait();
    };
    co_await spawn_blocking(*runtime, std::move(call));
}

TEST(Runtime, ShutdownDoesNotWaitForAStuckBlockingCall) {
    test::Gate gate;
    auto entered = std::make_shared<std::promise<void>>();
    auto gone = std::make_shared<std::promise<void>>();
    std::future<void> unwound = gone->get_future();
    {
        Runtime runtime = make_runtime({.worker_threads = 2, .blocking_threads = 2});
        asio::co_spawn(runtime.executor(), block_at(&runtime, gate, entered, test::Sentinel(gone)),
                       asio::detached);
        entered->get_future().get();
        // The blocking call cannot end before the gate opens, so the grace runs out.
        EXPECT_FALSE(runtime.shutdown(std::chrono::milliseconds(10)));
        EXPECT_FALSE(runtime.shutdown(std::chrono::milliseconds(10)));
    }
    // The stuck thread ends on its own once its call returns; as the last holder of the
    // pools it frees them, which unwinds the task that was waiting for it.
    gate.open();
    unwound.get();
}

}  // namespace
}  // namespace tavelin::runtime
