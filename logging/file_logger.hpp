#pragma once

// The windowed program's logger: events that pass the filter are formatted on the thread that
// writes them and handed through a bounded queue to one writer thread, which appends them to
// the UTC day's file "tavelin.YYYY-MM-DD.log" and moves on to the next day's file when an
// event's date passes midnight UTC.
//
// Threading: enabled() and write() from any thread at any time; start(), stop() and the
// destructor from the owning thread (never the writer thread, which they wait for).

#include <chrono>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

#include "logging/filter.hpp"
#include "logging/line_format.hpp"
#include "logging/line_queue.hpp"
#include "logging/logger.hpp"

namespace tavelin::logging {

// Where event times come from; tests put a fixed or stepping one here. Called from every
// thread that logs.
using Clock = std::function<TimePoint()>;

// How long stopping waits for the writer to write out what is queued.
inline constexpr std::chrono::milliseconds flush_limit{2000};

class FileLogger final : public Logger {
  public:
    struct Options {
        std::filesystem::path folder;  // must exist
        Filter filter = Filter::default_filter();
        Clock clock;  // empty: the system clock
        std::size_t capacity = queue_capacity;
    };

    // Prunes the folder and opens the current day's file; no thread runs yet, so events wait
    // in the queue (or are dropped when it is full) until start(). Fails with the system's
    // reason when the file cannot be opened.
    static std::expected<std::shared_ptr<FileLogger>, std::error_code> open(Options options);

    // stop() with flush_limit.
    ~FileLogger() override;

    // Starts the writer thread; the system's reason when it refuses.
    std::error_code start();
    // Writes out every queued line and stops the writer, waiting at most `limit`; a writer
    // still busy then is let go and ends with the process. Later events are dropped. Returns
    // whether the writer ended in time. A second call does nothing.
    bool stop(std::chrono::milliseconds limit = flush_limit);

    bool enabled(Level level, std::string_view target) const noexcept override;
    void write(Level level, std::string_view target, std::string_view message,
               std::vector<Field> fields) noexcept override;

    // Lines lost to a full queue.
    std::uint64_t dropped_lines() const { return queue_->dropped(); }

  private:
    struct Writer;

    FileLogger(Options options, std::shared_ptr<LineQueue> queue, std::shared_ptr<Writer> writer);

    const Filter filter_;
    const Clock clock_;
    const std::shared_ptr<LineQueue> queue_;
    std::shared_ptr<Writer> writer_;  // shared with the writer thread

    std::mutex lifecycle_;
    std::thread thread_;    // guarded by lifecycle_
    bool stopped_ = false;  // guarded by lifecycle_
};

}  // namespace tavelin::logging
