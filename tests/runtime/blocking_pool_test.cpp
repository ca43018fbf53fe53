/*
 * Drives the pool from outside: threads enter run(), jobs arrive through post() or an Asio
 * executor, and stop() lets the threads return so that they can be joined. Some tests supply the
 * threads themselves, others give configure() a limit and a callback with which the pool starts
 * them. Latches fix the order of events where a test depends on it, and shared records are read
 * after the threads that write them have been joined.
 */
#include "runtime/blocking_pool.hpp"

#include <gtest/gtest.h>

#include <asio/post.hpp>

#include <algorithm>
#include <atomic>
#include <latch>
#include <memory>
#include <mutex>
#include <set>
#include <system_error>
#include <thread>
#include <vector>

namespace tavelin::runtime {
namespace {

// Keeps a number of threads inside pool.run() for as long as the object lives. The pool is held by
// reference and must outlive it.
class PoolThreads {
  public:
    PoolThreads(BlockingPool& pool, std::size_t count) : pool_(pool) {
        for (std::size_t i = 0; i < count; ++i) threads_.emplace_back([&pool] { pool.run(); });
    }
    ~PoolThreads() {
        // Stopping has to come before joining: the threads sit in run() and would otherwise wait
        // for more work while join() waits for them.
        pool_.stop();
        for (auto& thread : threads_) thread.join();
    }

  private:
    BlockingPool& pool_;
    std::vector<std::thread> threads_;
};

TEST(BlockingPool, RunsEveryJobPostedThroughAsioOnAPoolThread) {
    BlockingPool pool;
    constexpr int jobs = 200;
    std::latch done(jobs);
    std::mutex lock;
    std::set<std::thread::id> seen;
    {
        PoolThreads threads(pool, 4);
        const BlockingExecutor executor(pool);
        for (int i = 0; i < jobs; ++i) {
            asio::post(executor, [&] {
                {
                    const std::lock_guard guard(lock);
                    seen.insert(std::this_thread::get_id());
                }
                // Counted down after the insert, so when the wait below returns all 200 jobs have
                // recorded their thread.
                done.count_down();
            });
        }
        done.wait();
    }
    EXPECT_FALSE(seen.contains(std::this_thread::get_id()));
    // An upper bound only, since a quick thread may take many jobs and leave another with none.
    EXPECT_LE(seen.size(), 4U);
}

TEST(BlockingPool, AJobInHandFinishesAndQueuedJobsAreDestroyedUnrun) {
    auto pool = std::make_unique<BlockingPool>();
    std::latch started(1);
    std::latch release(1);
    bool finished = false;
    auto queued = std::make_shared<int>(0);
    bool queued_ran = false;
    {
        PoolThreads threads(*pool, 1);
        pool->post([&] {
            started.count_down();
            release.wait();
            finished = true;
        });
        // Once the first job is known to hold the only thread, the next post can only be queued.
        started.wait();
        pool->post([&queued_ran, queued] { queued_ran = true; });
        // Stopped while the first job is still blocked. If release came first, the thread could
        // finish and pick up the queued job before the stop.
        pool->stop();
        release.count_down();
    }  // joins: the thread ends after the job in hand
    EXPECT_TRUE(finished);
    EXPECT_FALSE(queued_ran);
    EXPECT_EQ(queued.use_count(), 2);  // still held by the queued job
    // Destroying the pool destroys the queued closure and its copy of the pointer, which takes the
    // count from 2 to 1.
    pool.reset();
    EXPECT_EQ(queued.use_count(), 1);
}

// Posts from many threads at once, while every thread there is sits in a job: each post
// finds no idle thread and asks for a new one, and the limit must still hold. Many rounds,
// since the posts race only until the limit is first reached.
TEST(BlockingPool, ConcurrentPostsNeverStartMoreThreadsThanTheLimit) {
    constexpr std::size_t limit = 3;
    constexpr int posters = 8;
    constexpr int jobs_each = 20;
    constexpr int rounds = 100;
    for (int round = 0; round < rounds; ++round) {
        SCOPED_TRACE(round);
        BlockingPool pool;
        std::mutex lock;
        std::vector<std::thread> started;  // guarded by lock
        std::set<std::thread::id> ran_on;  // guarded by lock
        pool.configure(limit, [&] {
            // Several posting threads may get here at once, so the vector needs the lock.
            const std::lock_guard guard(lock);
            started.emplace_back([&pool] { pool.run(); });
            return std::error_code();
        });

        std::atomic<std::size_t> running = 0;
        std::atomic<std::size_t> peak = 0;
        std::latch release(1);
        std::latch done(posters * jobs_each);
        const auto job = [&] {
            const std::size_t now = ++running;
            std::size_t seen = peak.load();
            // Raises peak to now unless it is already as high. A failed exchange reloads seen: if
            // a job with now = 2 finds that another has just stored 3, the loop ends and 3 stays.
            while (seen < now && !peak.compare_exchange_weak(seen, now)) {
            }
            {
                const std::lock_guard guard(lock);
                ran_on.insert(std::this_thread::get_id());
            }
            // Holds the thread until every post has been made, so no thread becomes idle while the
            // posters race.
            release.wait();
            --running;
            done.count_down();
        };

        std::latch go(posters);
        std::vector<std::thread> posting;
        for (int p = 0; p < posters; ++p) {
            posting.emplace_back([&] {
                // Lines up all eight posters, so that their first posts fall as close together as
                // possible.
                go.arrive_and_wait();
                for (int j = 0; j < jobs_each; ++j) pool.post(job);
            });
        }
        for (std::thread& thread : posting) thread.join();
        release.count_down();
        done.wait();
        pool.stop();
        std::vector<std::thread> threads;
        {
            const std::lock_guard guard(lock);
            // Moved out under the lock so that the joins below run without holding it.
            threads = std::move(started);
        }
        for (std::thread& thread : threads) thread.join();

        EXPECT_LE(threads.size(), limit);
        EXPECT_LE(ran_on.size(), limit);
        EXPECT_LE(peak.load(), limit);
        if (::testing::Test::HasFailure()) break;
    }
}

TEST(BlockingPool, StartThreadKeepsToTheLimit) {
    BlockingPool pool;
    std::vector<std::thread> started;
    pool.configure(1, [&] {
        started.emplace_back([&pool] { pool.run(); });
        return std::error_code();
    });
    EXPECT_FALSE(pool.start_thread());
    // The first call used up the limit of 1, so this one is refused; the size check below shows
    // that the callback did not run again.
    EXPECT_EQ(pool.start_thread(), std::errc::resource_unavailable_try_again);
    pool.stop();
    for (std::thread& thread : started) thread.join();
    EXPECT_EQ(started.size(), 1U);
}

TEST(BlockingPool, ExecutorsCompareByPool) {
    BlockingPool a, b;
    EXPECT_EQ(BlockingExecutor(a), BlockingExecutor(a));
    EXPECT_NE(BlockingExecutor(a), BlockingExecutor(b));
}

}  // namespace
}  // namespace tavelin::runtime
