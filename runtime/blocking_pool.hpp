#pragma once

// The pool that runs blocking calls (libcurl transfers, file calls) and its Asio executor.
//
// A job goes to the thread that became idle last. With one transfer after another (the
// command-line run) the same warm thread takes every job, where a shared io_context would wake
// a different sleeping thread, with cold caches, each time: that cost a third of the time of a
// short local request.
//
// Threading: post() and stop() from any thread; run() is the body of each pool thread.

#include <asio/execution.hpp>

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <utility>
#include <vector>

namespace tavelin::runtime {

class BlockingPool {
  public:
    using Job = std::move_only_function<void()>;

    BlockingPool() = default;
    BlockingPool(const BlockingPool&) = delete;
    BlockingPool& operator=(const BlockingPool&) = delete;
    // Jobs still queued are destroyed unrun.
    ~BlockingPool() = default;

    // Queues `job`; after stop() it is kept but never runs.
    void post(Job job);
    // Takes jobs until stop(), then returns after the job in hand.
    void run();
    // Wakes every thread; each returns from run() after its current job.
    void stop();

  private:
    struct Idle {
        std::condition_variable wake;
        bool woken = false;
    };

    std::mutex lock_;
    std::deque<Job> jobs_;       // guarded by lock_
    std::vector<Idle*> idle_;    // a stack: the last to go idle is woken first; guarded by lock_
    bool stopped_ = false;       // guarded by lock_
};

// Submits to a BlockingPool; copies compare equal when they name the same pool.
class BlockingExecutor {
  public:
    explicit BlockingExecutor(BlockingPool& pool) noexcept : pool_(&pool) {}

    // Never runs the function inside execute(): a blocking call must not run on the caller.
    static constexpr asio::execution::blocking_t query(asio::execution::blocking_t) noexcept {
        return asio::execution::blocking.never;
    }
    BlockingPool& query(asio::execution::context_t) const noexcept { return *pool_; }

    template <class F>
    void execute(F&& f) const {
        pool_->post(BlockingPool::Job(std::forward<F>(f)));
    }

    friend bool operator==(const BlockingExecutor&, const BlockingExecutor&) = default;

  private:
    BlockingPool* pool_;
};

}  // namespace tavelin::runtime
