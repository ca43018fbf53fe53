/*
 * Producers append under one mutex and the consumer swaps the whole vector out, so taking a batch
 * costs one swap under the lock however many lines wait.
 */
#include "logging/line_queue.hpp"

#include <utility>

namespace tavelin::logging {

bool LineQueue::push(QueuedLine line) {
    bool was_empty = false;
    {
        const std::lock_guard guard(lock_);
        if (closed_) return false;
        if (lines_.size() >= capacity_) {
            ++dropped_;
            return false;
        }
        was_empty = lines_.empty();
        lines_.push_back(std::move(line));
    }
    // The consumer sleeps only on an empty queue: one wake-up per batch, not per line.
    if (was_empty) waiting_.notify_one();
    return true;
}

std::vector<QueuedLine> LineQueue::take_all() {
    std::vector<QueuedLine> taken;
    std::unique_lock guard(lock_);
    waiting_.wait(guard, [this] { return !lines_.empty() || closed_; });
    // The swap leaves the queue empty, so the next push() notifies again. After close(), this
    // returns the remaining lines first and then an empty vector at once.
    taken.swap(lines_);
    return taken;
}

void LineQueue::close() {
    {
        const std::lock_guard guard(lock_);
        closed_ = true;
    }
    waiting_.notify_all();
}

std::uint64_t LineQueue::dropped() const {
    const std::lock_guard guard(lock_);
    return dropped_;
}

}  // namespace tavelin::logging
