#pragma once

// The bounded queue between the threads that log and the one thread that writes the files.
// A line that finds it full is dropped and counted: logging never waits for the disk.
//
// Threading: push() from any thread; take_all() from the one consumer; close() and dropped()
// from any thread.

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

namespace tavelin::logging {

// Lines waiting at most: far more than a burst of the program's own events.
inline constexpr std::size_t queue_capacity = 128'000;

struct QueuedLine {
    std::chrono::sys_days day;  // the UTC day of the event: which file it belongs to
    std::string text;
};

class LineQueue {
  public:
    explicit LineQueue(std::size_t capacity = queue_capacity) : capacity_(capacity) {}

    // False when the line was dropped: the queue is full (counted) or closed.
    bool push(QueuedLine line);
    // Every waiting line, oldest first, once there is one; empty once the queue is closed and
    // nothing waits any more.
    std::vector<QueuedLine> take_all();
    // Refuses later lines; the waiting ones are still taken.
    void close();
    std::uint64_t dropped() const;

  private:
    const std::size_t capacity_;
    mutable std::mutex lock_;
    std::condition_variable waiting_;
    std::vector<QueuedLine> lines_;  // guarded by lock_
    std::uint64_t dropped_ = 0;      // guarded by lock_
    bool closed_ = false;            // guarded by lock_
};

}  // namespace tavelin::logging
