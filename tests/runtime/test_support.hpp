#pragma once

#include "runtime/runtime.hpp"

#include <asio/co_spawn.hpp>
#include <asio/use_awaitable.hpp>

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <memory>
#include <thread>
#include <utility>

namespace tavelin::runtime::test {

inline Runtime make_runtime(RuntimeOptions options = {.worker_threads = 4, .blocking_threads = 8}) {
    std::expected<Runtime, RuntimeError> built = Runtime::build(std::move(options));
    if (!built) {
        ADD_FAILURE() << built.error().message();
        std::abort();
    }
    return std::move(*built);
}

// block_on for a task that must run on the workers (block_on itself runs it on the caller).
template <class T>
std::expected<T, TaskError> block_on_workers(Runtime& runtime, asio::awaitable<T> task) {
    return runtime.block_on(asio::co_spawn(runtime.executor(), std::move(task), asio::use_awaitable));
}

// Fulfils a promise when destroyed: tells when a coroutine frame that holds it is gone,
// whether the coroutine ended or was unwound.
class Sentinel {
  public:
    Sentinel() = default;
    explicit Sentinel(std::shared_ptr<std::promise<void>> gone) : gone_(std::move(gone)) {}
    Sentinel(Sentinel&& other) noexcept : gone_(std::move(other.gone_)) {}
    Sentinel& operator=(Sentinel&&) = delete;
    ~Sentinel() {
        if (gone_) gone_->set_value();
    }

  private:
    std::shared_ptr<std::promise<void>> gone_;
};

// A one-shot gate that a blocking function waits at until the test opens it.
class Gate {
  public:
    void open() { promise_->set_value(); }
    void wait() const { future_.wait(); }

  private:
    std::shared_ptr<std::promise<void>> promise_ = std::make_shared<std::promise<void>>();
    std::shared_future<void> future_ = promise_->get_future().share();
};

// Waits, without a time limit, until `done` holds; the ctest timeout catches a hang.
template <class Predicate>
void wait_until(Predicate done) {
    while (!done()) std::this_thread::yield();
}

}  // namespace tavelin::runtime::test
