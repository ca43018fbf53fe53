/*
 * One-shot cancellation built from an atomic flag for polling and a locked list of callbacks.
 * on_cancel() adds a callback and returns a Registration carrying its id; cancel() sets the flag,
 * takes the list and runs it. A Registration refers to the state weakly, so it does not keep it
 * alive.
 */
#include "core/cancel/cancel_token.hpp"

#include <algorithm>
#include <utility>

namespace tavelin::cancel {

struct CancelToken::State {
    struct Waiter {
        std::uint64_t id;
        std::function<void()> wake;
    };
    std::atomic<bool> cancelled{false};
    std::mutex lock;
    std::vector<Waiter> waiters;  // guarded by lock
    // Starts at 1 because id 0 marks a Registration with nothing to remove.
    std::uint64_t next_id = 1;    // guarded by lock
};

CancelToken::CancelToken() : state_(std::make_shared<State>()) {}

bool CancelToken::is_cancelled() const noexcept {
    return state_->cancelled.load(std::memory_order_seq_cst);
}

void CancelToken::cancel() const {
    // The flag goes first: a registration that takes the lock after this sees it
    // and wakes itself, so no wake-up is lost.
    state_->cancelled.store(true, std::memory_order_seq_cst);
    std::vector<State::Waiter> waiters;
    {
        const std::lock_guard guard(state_->lock);
        waiters.swap(state_->waiters);
    }
    // Run from the local list with the lock free, so a wake-up may use this token again without
    // deadlocking. A second cancel() does not find these waiters again.
    for (State::Waiter& waiter : waiters) waiter.wake();
}

CancelToken::Registration CancelToken::on_cancel(std::function<void()> wake) const {
    if (!is_cancelled()) {
        std::unique_lock guard(state_->lock);
        // Checked again under the lock: cancel() may have set the flag and emptied the list since
        // the first check, and a waiter added then could be left unwoken.
        if (!state_->cancelled.load(std::memory_order_seq_cst)) {
            const std::uint64_t id = state_->next_id++;
            state_->waiters.push_back({id, std::move(wake)});
            return Registration(state_, id);
        }
    }
    wake();
    return Registration();
}

std::size_t CancelToken::waiter_count() const {
    const std::lock_guard guard(state_->lock);
    return state_->waiters.size();
}

CancelToken::Registration::Registration(Registration&& other) noexcept
    : state_(std::move(other.state_)), id_(std::exchange(other.id_, 0)) {}

CancelToken::Registration& CancelToken::Registration::operator=(Registration&& other) noexcept {
    if (this != &other) {
        // The registration held so far is removed first; otherwise its callback would stay listed
        // with no handle to end it.
        reset();
        state_ = std::move(other.state_);
        id_ = std::exchange(other.id_, 0);
    }
    return *this;
}

CancelToken::Registration::~Registration() {
    reset();
}

void CancelToken::Registration::reset() noexcept {
    if (const std::shared_ptr<State> state = state_.lock(); state && id_ != 0) {
        std::function<void()> removed;  // destroyed after the lock is released
        {
            const std::lock_guard guard(state->lock);
            auto it = std::ranges::find(state->waiters, id_, &State::Waiter::id);
            // Not found means cancel() has already taken the list, so there is nothing left to
            // remove.
            if (it != state->waiters.end()) {
                removed = std::move(it->wake);
                state->waiters.erase(it);
            }
        }
    }
    state_.reset();
    id_ = 0;
}

}  // namespace tavelin::cancel
