/*
 * Exercises CancelToken by counting or recording the wake-ups that cancel() runs. Copies of a
 * token share one state, so a cancel through one copy shows in the others. on_cancel() adds a
 * wake-up and returns a Registration that must be kept, since destroying, resetting or overwriting
 * it takes the wake-up out again. waiter_count() shows how many wake-ups still wait, which reveals
 * entries left behind. The tests that race threads assert only what holds for any interleaving.
 */
#include "core/cancel/cancel_token.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <cstddef>
#include <memory>
#include <thread>
#include <vector>

namespace tavelin::cancel {
namespace {

// One copy is made before the cancel and one after it, and both must report it. A token made on
// its own does not compare equal.
TEST(CancelToken, StartsUncancelledAndStaysCancelledForEveryClone) {
    const CancelToken token = CancelToken::new_();
    const CancelToken before = token;
    EXPECT_FALSE(token.is_cancelled());
    EXPECT_EQ(token.waiter_count(), 0U);
    token.cancel();
    const CancelToken after = token;
    EXPECT_TRUE(before.is_cancelled());
    EXPECT_TRUE(after.is_cancelled());
    EXPECT_EQ(before, after);
    EXPECT_FALSE(token == CancelToken());
}

// The first cancel takes the wake-up out of the waiting list, so the second finds nothing to call.
// The count is 0 even though the registration object is still alive.
TEST(CancelToken, ASecondCancelWakesNobody) {
    const CancelToken token;
    int woken = 0;
    const CancelToken::Registration registration = token.on_cancel([&woken] { ++woken; });
    token.cancel();
    token.cancel();
    EXPECT_EQ(woken, 1);
    EXPECT_EQ(token.waiter_count(), 0U);
}

// On a cancelled token on_cancel() runs the wake-up before it returns and stores no entry. A
// default thread id matches no running thread, so the comparison holds only if the wake-up ran
// here.
TEST(CancelToken, ARegistrationAfterTheCancelWakesAtOnceOnThisThread) {
    const CancelToken token;
    token.cancel();
    std::thread::id woken_on;
    const CancelToken::Registration registration =
        token.on_cancel([&woken_on] { woken_on = std::this_thread::get_id(); });
    EXPECT_EQ(woken_on, std::this_thread::get_id());
    EXPECT_EQ(token.waiter_count(), 0U);
}

TEST(CancelToken, WakesInRegistrationOrder) {
    const CancelToken token;
    std::vector<int> order;
    // Keeps the registrations alive until the cancel. The vector moves them as it grows, and a
    // move must not end them.
    std::vector<CancelToken::Registration> registrations;
    for (int i = 0; i < 5; ++i) registrations.push_back(token.on_cancel([&order, i] { order.push_back(i); }));
    token.cancel();
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3, 4}));
}

// Each wake-up adds a different power of ten, so the sum names the ones that ran: 1 means only the
// last, while 11 would mean that the dropped one ran too.
TEST(CancelToken, ARegistrationEndedBeforeTheCancelIsNotCalled) {
    const CancelToken token;
    int woken = 0;
    {
        const CancelToken::Registration dropped = token.on_cancel([&woken] { woken += 10; });
    }
    CancelToken::Registration reset = token.on_cancel([&woken] { woken += 100; });
    reset.reset();
    CancelToken::Registration replaced = token.on_cancel([&woken] { woken += 1000; });
    replaced = token.on_cancel([&woken] { woken += 1; });  // the first one ends here
    // Moving hands over the entry without adding or removing one, so one waiter is left.
    CancelToken::Registration moved_to = std::move(replaced);
    EXPECT_EQ(token.waiter_count(), 1U);
    token.cancel();
    EXPECT_EQ(woken, 1);
}

TEST(CancelToken, OneWaiterThatRegistersAndDropsAgainAndAgainHoldsOneEntry) {
    const CancelToken token;
    for (int i = 0; i < 1000; ++i) {
        const CancelToken::Registration registration = token.on_cancel([] {});
        // An entry left over from an earlier pass would make this 2 in the second pass.
        ASSERT_EQ(token.waiter_count(), 1U);
    }
    EXPECT_EQ(token.waiter_count(), 0U);
}

TEST(CancelToken, AWakeUpMayUseTheTokenAndEndItsOwnRegistration) {
    // Wake-ups run without the lock held: calling back into the token must not deadlock.
    const CancelToken token;
    // The wake-up needs to reach its own registration, which exists only after on_cancel()
    // returns, so both share it through a pointer.
    auto own = std::make_shared<CancelToken::Registration>();
    std::size_t seen_waiting = 99;
    bool nested_woken = false;
    *own = token.on_cancel([&, own] {
        // Entries leave the list before their wake-ups run, so this reads 0; the starting 99 shows
        // that the line was reached.
        seen_waiting = token.waiter_count();
        own->reset();
        // The token already counts as cancelled here, so the nested wake-up runs inside this call.
        const CancelToken::Registration nested = token.on_cancel([&] { nested_woken = true; });
    });
    token.cancel();
    EXPECT_EQ(seen_waiting, 0U);
    EXPECT_TRUE(nested_woken);
    own->reset();  // breaks the cycle between the wake-up and its own registration
}

// A registration does not keep the token's state alive, and destroying an uncancelled token wakes
// nobody.
TEST(CancelToken, ARegistrationMayOutliveItsToken) {
    bool woken = false;
    CancelToken::Registration registration;
    {
        const CancelToken token;
        registration = token.on_cancel([&woken] { woken = true; });
    }
    registration.reset();  // the state is gone: nothing to remove, nothing to call
    EXPECT_FALSE(woken);
}

TEST(CancelToken, IsCancelledIsSeenFromAPlainThread) {
    const CancelToken token;
    // The watcher holds its own copy and spins until it sees the cancel; if the cancel never
    // became visible there, join() would not return.
    std::thread watcher([token] {
        while (!token.is_cancelled()) std::this_thread::yield();
    });
    token.cancel();
    watcher.join();
    EXPECT_TRUE(token.is_cancelled());
}

// A wake-up registered before the cancel is run by it, and one registered later runs at once; none
// may be lost between the two or run twice.
TEST(CancelToken, ManyThreadsRegisteringWhileAnotherCancelsWakeEachOnceExactly) {
    constexpr int rounds = 20;
    constexpr int threads = 8;
    constexpr int per_thread = 200;
    for (int round = 0; round < rounds; ++round) {
        SCOPED_TRACE(round);
        const CancelToken token;
        std::vector<std::atomic<int>> calls(threads * per_thread);
        std::atomic<int> registered{0};
        // Sized up front, so each thread appends only to its own inner vector and needs no lock.
        std::vector<std::vector<CancelToken::Registration>> kept(threads);
        std::vector<std::thread> registering;
        for (int t = 0; t < threads; ++t) {
            registering.emplace_back([&, t] {
                for (int i = 0; i < per_thread; ++i) {
                    std::atomic<int>& mine = calls[static_cast<std::size_t>(t * per_thread + i)];
                    kept[static_cast<std::size_t>(t)].push_back(
                        token.on_cancel([&mine] { mine.fetch_add(1); }));
                    registered.fetch_add(1);
                }
            });
        }
        // The cancel lands at a different point among the registrations in each round.
        std::thread canceller([&] {
            while (registered.load() < round * threads * per_thread / rounds) std::this_thread::yield();
            // The threshold is round * 80: 0 in round 0, 80 in round 1 and 1520 in round 19. It
            // stays below the 1600 registrations, so the wait ends.
            token.cancel();
        });
        for (std::thread& thread : registering) thread.join();
        // Wake-ups may still be running on the cancelling thread after the others are done, so the
        // counters are read only after this join.
        canceller.join();
        for (std::size_t i = 0; i < calls.size(); ++i) ASSERT_EQ(calls[i].load(), 1) << "registration " << i;
        EXPECT_EQ(token.waiter_count(), 0U);
    }
}

// Either side may get to an entry first: a reset that wins leaves its counter at 0, a cancel that
// wins makes it 1. Both remove the entry, so none is left waiting.
TEST(CancelToken, RegistrationsEndingWhileAnotherThreadCancelsAreCalledAtMostOnce) {
    constexpr int count = 2000;
    const CancelToken token;
    std::vector<std::atomic<int>> calls(count);
    std::vector<CancelToken::Registration> registrations;
    for (std::atomic<int>& mine : calls)
        registrations.push_back(token.on_cancel([&mine] { mine.fetch_add(1); }));
    std::thread canceller([token] { token.cancel(); });
    for (CancelToken::Registration& registration : registrations) registration.reset();
    canceller.join();
    for (const std::atomic<int>& mine : calls) EXPECT_LE(mine.load(), 1);
    EXPECT_EQ(token.waiter_count(), 0U);
}

}  // namespace
}  // namespace tavelin::cancel
