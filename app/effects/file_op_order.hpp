#pragma once

// The one order in which file-operation tasks run: each takes its place in line when it is
// made, on the UI thread, and runs once every task made before it has finished. A lock taken
// when a task first runs would not do: two tasks started one after the other may begin on two
// worker threads at once, and the later one could reach the lock first, so that an older save
// would land after a newer one.
//
// Each place is a small lock of its own, held from the moment the place is taken; the next
// place waits for it. A place dropped before its turn (a task that never ran) lets the line on.
//
// Threading: every member may be called from any thread.

#include <memory>
#include <mutex>
#include <optional>

#include <asio/awaitable.hpp>

#include "runtime/async_mutex.hpp"

namespace tavelin::app::effects {

class FileOpOrder {
  public:
    class Place {
      public:
        Place() = default;  // no line: the turn comes at once
        Place(Place&&) noexcept = default;
        Place& operator=(Place&&) noexcept = default;

        // Completes once every earlier place has been let go. The turn lasts until this place
        // is destroyed or end() is called.
        asio::awaitable<void> turn();
        // Lets the next place have its turn.
        void end() noexcept { mine_.reset(); }

      private:
        friend class FileOpOrder;
        std::shared_ptr<runtime::AsyncMutex> before_;  // the previous place's lock
        std::optional<runtime::Permit> mine_;          // released when this place is done
    };

    // Takes the next place in line; never blocks for long.
    Place enter();

  private:
    std::mutex lock_;
    std::shared_ptr<runtime::AsyncMutex> last_;  // the newest place's lock; guarded by lock_
};

}  // namespace tavelin::app::effects
