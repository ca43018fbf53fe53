/*
 * Keeps a count of free permits and a queue of waiters, both changed under one lock. A returned
 * permit goes straight to the oldest waiter; the count rises only when the queue is empty, so
 * newcomers cannot overtake.
 */
#include "runtime/semaphore.hpp"

#include <algorithm>

#include <asio/use_awaitable.hpp>

namespace tavelin::runtime {

Permit& Permit::operator=(Permit&& other) noexcept {
    if (this != &other) {
        // Gives back the permit held so far before taking over the other one.
        release();
        owner_ = std::move(other.owner_);
    }
    return *this;
}

void Permit::release() noexcept {
    if (owner_) Semaphore::release(std::move(owner_));
    owner_.reset();
}

std::shared_ptr<Semaphore> Semaphore::create(std::size_t permits) {
    return std::make_shared<Semaphore>(Private{}, permits);
}

asio::awaitable<Permit> Semaphore::acquire() {
    return async_acquire(asio::use_awaitable);
}

std::optional<Permit> Semaphore::try_acquire() {
    const std::lock_guard guard(lock_);
    if (available_ == 0 || !queue_.empty()) return std::nullopt;
    --available_;
    return Permit(shared_from_this());
}

std::size_t Semaphore::available() const {
    const std::lock_guard guard(lock_);
    return available_;
}

std::size_t Semaphore::waiting() const {
    const std::lock_guard guard(lock_);
    return queue_.size();
}

void Semaphore::release(std::shared_ptr<Semaphore> self) noexcept {
    // Carried out of the locked block because grant() takes the waiter's own lock, which a
    // cancelled waiter holds while calling dequeue(); granting under this lock could deadlock.
    std::shared_ptr<detail::SemaphoreWaiter> next;
    {
        const std::lock_guard guard(self->lock_);
        if (self->queue_.empty()) {
            ++self->available_;
            return;
        }
        // The count stays as it is: with 0 free and 2 waiting, a release leaves 0 free and 1
        // waiting.
        next = std::move(self->queue_.front());
        self->queue_.pop_front();
    }
    // Unlocked: a waiter that gave up meanwhile lets the permit go again, to the next one.
    next->grant(Permit(std::move(self)));
}

bool Semaphore::take_or_queue(const std::shared_ptr<detail::SemaphoreWaiter>& waiter) {
    const std::lock_guard guard(lock_);
    if (available_ > 0 && queue_.empty()) {
        --available_;
        return true;
    }
    queue_.push_back(waiter);
    return false;
}

void Semaphore::dequeue(const detail::SemaphoreWaiter* waiter) {
    std::shared_ptr<detail::SemaphoreWaiter> removed;  // released after the lock
    {
        const std::lock_guard guard(lock_);
        const auto it =
            std::ranges::find_if(queue_, [waiter](const auto& queued) { return queued.get() == waiter; });
        // Normal when release() has already popped this waiter or it was never queued.
        if (it == queue_.end()) return;
        removed = std::move(*it);
        queue_.erase(it);
    }
}

}  // namespace tavelin::runtime
