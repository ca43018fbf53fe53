#pragma once

// Shared cancellation of one in-flight request. One party cancels; others poll
// the flag (any thread, no lock) or register a wake-up. This is the core's only lock.
//
// Threading: every member may be called from any thread. Wake-ups run on the
// thread that calls cancel(), never while the lock is held.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace tavelin::cancel {

class CancelToken {
    struct State;

  public:
    // Ends a registration: the wake-up is removed if it has not run yet. It never
    // waits for a wake-up that is running on another thread, so the wake-up must
    // own (not borrow) whatever it touches.
    class Registration {
      public:
        Registration() = default;
        Registration(Registration&& other) noexcept;
        Registration& operator=(Registration&& other) noexcept;
        Registration(const Registration&) = delete;
        Registration& operator=(const Registration&) = delete;
        ~Registration();
        void reset() noexcept;

      private:
        friend class CancelToken;
        Registration(std::weak_ptr<State> state, std::uint64_t id) : state_(std::move(state)), id_(id) {}
        std::weak_ptr<State> state_;
        std::uint64_t id_ = 0;
    };

    // A new token: not cancelled, nobody waiting. Clones share the state.
    CancelToken();
    static CancelToken new_() { return CancelToken(); }

    bool is_cancelled() const noexcept;
    // Sets the flag, then wakes every registered waiter once, in registration order.
    void cancel() const;
    // Calls `wake` once when the token is cancelled; at once, on this thread, when
    // it already is. The list holds only live registrations, so a task that waits
    // again and again holds at most one entry at a time.
    [[nodiscard]] Registration on_cancel(std::function<void()> wake) const;
    // Number of registrations waiting; for tests of the bound.
    std::size_t waiter_count() const;

    friend bool operator==(const CancelToken& a, const CancelToken& b) noexcept {
        return a.state_ == b.state_;
    }

  private:
    std::shared_ptr<State> state_;
};

}  // namespace tavelin::cancel
