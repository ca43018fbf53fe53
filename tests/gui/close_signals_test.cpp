/*
 * Sends real signals to its own process and checks that each becomes one wake and one close
 * request, and that stop restores the default handling. The wake callback is set before the first
 * signal, and its counter is atomic because it may run on another thread.
 */
#include "gui/close_signals.hpp"

#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>
#include <atomic>
#include <chrono>
#include <thread>

namespace tavelin::gui {
namespace {

// Waits for a condition with a generous bound; never a timing assertion.
template <class Condition>
bool eventually(Condition condition) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

TEST(CloseSignals, SigintAndSigtermBecomeOneCloseRequestEachAndWakeTheWindow) {
    auto signals = CloseSignals::install();
    ASSERT_TRUE(signals.has_value()) << signals.error();
    std::atomic<int> wakes{0};
    (*signals)->set_wake([&] { ++wakes; });
    EXPECT_FALSE((*signals)->take());

    for (const int number : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(number);
        // Read before the signal is sent, so that only a new wake can satisfy the wait.
        const int before = wakes.load();
        ASSERT_EQ(::kill(::getpid(), number), 0);
        // The process is still here: the handler took the signal.
        ASSERT_TRUE(eventually([&] { return wakes.load() > before; }));
        // Taking a request clears it, so the second call finds nothing.
        EXPECT_TRUE((*signals)->take());
        EXPECT_FALSE((*signals)->take());
    }
    (*signals)->stop();

    struct sigaction current {};
    ::sigaction(SIGTERM, nullptr, &current);
    // Passing no new action to sigaction only reads the current one.
    EXPECT_EQ(current.sa_handler, SIG_DFL);
}

}  // namespace
}  // namespace tavelin::gui
