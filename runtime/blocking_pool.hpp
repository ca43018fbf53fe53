#pragma once

// The pool that runs blocking calls (libcurl transfers, file calls) and its Asio executor.
//
// Threads are started as jobs need them, up to a limit, and then stay: a command-line run that
// sends one request after another needs one thread, not the whole pool, and starting threads
// it never uses cost more than its requests. A job goes to the thread that became idle last,
// which is warm; a shared io_context would wake the one asleep longest.
//
// Threading: post(), start_thread() and stop() from any thread; run() is the body of each
// pool thread.

#include <asio/execution.hpp>

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <system_error>
#include <utility>
#include <vector>

namespace tavelin::runtime {

class BlockingPool {
  public:
    using Job = std::move_only_function<void()>;
    // Starts one thread that calls run(); the system's reason when it refuses.
    using ThreadStarter = std::function<std::error_code()>;

    BlockingPool() = default;
    BlockingPool(const BlockingPool&) = delete;
    BlockingPool& operator=(const BlockingPool&) = delete;
    // Jobs still queued are destroyed unrun.
    ~BlockingPool() = default;

    // Before the first post or start_thread().
    void configure(std::size_t max_threads, ThreadStarter starter);
    // Starts a thread now (the first one, so that a refusal shows when the runtime is built),
    // unless the limit is reached.
    std::error_code start_thread();

    // Queues `job` for an idle thread, starting one when none is idle and the limit allows (a
    // refused start leaves the job to the threads there are); after stop() it never runs.
    void post(Job job);
    // Takes jobs until stop(), then returns after the job in hand.
    void run();
    // Wakes every thread; each returns from run() after its current job.
    void stop();

  private:
    // Starts a thread whose place under the limit is already counted in threads_; gives the
    // place back when the system refuses.
    std::error_code launch();

    struct Idle {
        std::condition_variable wake;
        bool woken = false;
    };

    std::size_t max_threads_ = 1;
    ThreadStarter starter_;

    std::mutex lock_;
    std::deque<Job> jobs_;     // guarded by lock_
    std::size_t threads_ = 0;  // started or being started; guarded by lock_
    // One per thread that ever ran, kept as long as the pool so that a wake-up may be
    // signalled after the lock is let go (a woken thread would otherwise wake straight into
    // the lock its waker still holds). Guarded by lock_.
    std::vector<std::unique_ptr<Idle>> slots_;
    std::vector<Idle*> idle_;  // a stack: the last to go idle is woken first; guarded by lock_
    bool stopped_ = false;     // guarded by lock_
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
