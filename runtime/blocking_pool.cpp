#include "runtime/blocking_pool.hpp"

namespace tavelin::runtime {

void BlockingPool::post(Job job) {
    std::unique_lock guard(lock_);
    jobs_.push_back(std::move(job));
    if (stopped_ || idle_.empty()) return;
    Idle* idle = idle_.back();
    idle_.pop_back();
    idle->woken = true;
    // Notified under the lock: the waiting thread owns `idle` and leaves as soon as it sees woken.
    idle->wake.notify_one();
}

void BlockingPool::run() {
    Idle self;
    std::unique_lock guard(lock_);
    while (true) {
        while (!stopped_ && jobs_.empty()) {
            self.woken = false;
            idle_.push_back(&self);
            self.wake.wait(guard, [&self] { return self.woken; });
        }
        if (stopped_) return;
        Job job = std::move(jobs_.front());
        jobs_.pop_front();
        guard.unlock();
        job();
        // Dropped outside the lock: destroying a job's captures may post again.
        job = nullptr;
        guard.lock();
    }
}

void BlockingPool::stop() {
    const std::lock_guard guard(lock_);
    stopped_ = true;
    for (Idle* idle : idle_) {
        idle->woken = true;
        idle->wake.notify_one();
    }
    idle_.clear();
}

}  // namespace tavelin::runtime
