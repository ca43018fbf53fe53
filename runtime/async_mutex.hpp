#pragma once

// A lock for tasks: one holder at a time, handed on in the order of asking, and waiting for it
// suspends the task instead of blocking its thread. The lock is held while the returned Permit
// lives. Shared through a shared_ptr like the Semaphore it is built on.
//
// Threading: every member may be called from any thread.

#include "runtime/semaphore.hpp"

#include <memory>

namespace tavelin::runtime {

class AsyncMutex {
  public:
    AsyncMutex() : permits_(Semaphore::create(1)) {}

    // Throws asio::error::operation_aborted when the waiting task is cancelled.
    asio::awaitable<Permit> lock() { return permits_->acquire(); }
    std::optional<Permit> try_lock() { return permits_->try_acquire(); }

  private:
    std::shared_ptr<Semaphore> permits_;
};

}  // namespace tavelin::runtime
