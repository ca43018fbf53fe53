#include "runtime/blocking_pool.hpp"

namespace tavelin::runtime {

void BlockingPool::configure(std::size_t max_threads, ThreadStarter starter) {
    max_threads_ = max_threads;
    starter_ = std::move(starter);
}

std::error_code BlockingPool::start_thread() {
    {
        const std::lock_guard guard(lock_);
        if (stopped_) return std::make_error_code(std::errc::operation_canceled);
        if (threads_ >= max_threads_) return std::make_error_code(std::errc::resource_unavailable_try_again);
        ++threads_;
    }
    return launch();
}

std::error_code BlockingPool::launch() {
    // Unlocked: the new thread takes the lock as it begins.
    std::error_code refused = starter_ ? starter_() : std::make_error_code(std::errc::not_supported);
    if (refused) {
        const std::lock_guard guard(lock_);
        --threads_;
    }
    return refused;
}

void BlockingPool::post(Job job) {
    Idle* idle = nullptr;
    {
        const std::lock_guard guard(lock_);
        jobs_.push_back(std::move(job));
        if (stopped_) return;
        if (idle_.empty()) {
            if (threads_ >= max_threads_) return;
            // Counted under the same lock as the check: posts that race here must not
            // all see room for one more thread.
            ++threads_;
        } else {
            idle = idle_.back();
            idle_.pop_back();
            idle->woken = true;
        }
    }
    if (idle != nullptr) {
        idle->wake.notify_one();
    } else {
        (void)launch();
    }
}

void BlockingPool::run() {
    std::unique_lock guard(lock_);
    Idle& self = *slots_.emplace_back(std::make_unique<Idle>());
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
