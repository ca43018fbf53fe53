#include "runtime/blocking_pool.hpp"

#include <gtest/gtest.h>

#include <asio/post.hpp>

#include <latch>
#include <memory>
#include <set>
#include <thread>
#include <vector>

namespace tavelin::runtime {
namespace {

class PoolThreads {
  public:
    PoolThreads(BlockingPool& pool, std::size_t count) : pool_(pool) {
        for (std::size_t i = 0; i < count; ++i) threads_.emplace_back([&pool] { pool.run(); });
    }
    ~PoolThreads() {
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
                done.count_down();
            });
        }
        done.wait();
    }
    EXPECT_FALSE(seen.contains(std::this_thread::get_id()));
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
        started.wait();
        pool->post([&queued_ran, queued] { queued_ran = true; });
        pool->stop();
        release.count_down();
    }  // joins: the thread ends after the job in hand
    EXPECT_TRUE(finished);
    EXPECT_FALSE(queued_ran);
    EXPECT_EQ(queued.use_count(), 2);  // still held by the queued job
    pool.reset();
    EXPECT_EQ(queued.use_count(), 1);
}

TEST(BlockingPool, ExecutorsCompareByPool) {
    BlockingPool a, b;
    EXPECT_EQ(BlockingExecutor(a), BlockingExecutor(a));
    EXPECT_NE(BlockingExecutor(a), BlockingExecutor(b));
}

}  // namespace
}  // namespace tavelin::runtime
