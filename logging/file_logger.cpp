#include "logging/file_logger.hpp"

#include <condition_variable>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include <pthread.h>

#include "logging/log_folder.hpp"

namespace tavelin::logging {

// What the writer thread owns; it outlives the FileLogger when the thread is let go at stop.
struct FileLogger::Writer {
    Writer(std::filesystem::path folder_, std::shared_ptr<LineQueue> queue_, platform::AppendFile file_,
           std::chrono::sys_days day_)
        : folder(std::move(folder_)), queue(std::move(queue_)), file(std::move(file_)), day(day_) {}

    std::filesystem::path folder;
    std::shared_ptr<LineQueue> queue;
    platform::AppendFile file;  // the writer thread's alone once it runs
    std::chrono::sys_days day;  // of `file`

    std::mutex done_lock;
    std::condition_variable done_changed;
    bool done = false;  // guarded by done_lock

    void run() {
        ::pthread_setname_np(::pthread_self(), "tavelin-log");
        while (true) {
            std::vector<QueuedLine> lines = queue->take_all();
            if (lines.empty()) break;
            append(lines);
        }
        {
            const std::lock_guard guard(done_lock);
            done = true;
        }
        done_changed.notify_all();
    }

    // One write per batch and file. Nothing can be reported from here: a failed write loses
    // its lines, as a full queue does.
    void append(const std::vector<QueuedLine>& lines) {
        std::string batch;
        for (const QueuedLine& line : lines) {
            // Only forward: a line stamped just before midnight by a slower thread stays in
            // the file already open rather than reopening yesterday's.
            if (line.day > day) {
                if (!batch.empty()) file.write(batch);
                batch.clear();
                // When the new day's file cannot be made, the lines keep going to the old one;
                // it is tried again on the next day.
                if (auto next = open_day_file(folder, line.day)) file = std::move(*next);
                day = line.day;
            }
            batch += line.text;
        }
        if (!batch.empty()) file.write(batch);
    }
};

std::expected<std::shared_ptr<FileLogger>, std::error_code> FileLogger::open(Options options) {
    const TimePoint now = options.clock ? options.clock() : std::chrono::system_clock::now();
    const std::chrono::sys_days today = utc_day(now);
    auto file = open_day_file(options.folder, today);
    if (!file) return std::unexpected(file.error());
    auto queue = std::make_shared<LineQueue>(options.capacity);
    auto writer = std::make_shared<Writer>(options.folder, queue, std::move(*file), today);
    return std::shared_ptr<FileLogger>(
        new FileLogger(std::move(options), std::move(queue), std::move(writer)));
}

FileLogger::FileLogger(Options options, std::shared_ptr<LineQueue> queue, std::shared_ptr<Writer> writer)
    : filter_(std::move(options.filter)),
      clock_(std::move(options.clock)),
      queue_(std::move(queue)),
      writer_(std::move(writer)) {}

FileLogger::~FileLogger() {
    stop();
}

std::error_code FileLogger::start() {
    const std::lock_guard guard(lifecycle_);
    if (thread_.joinable() || stopped_) return {};
    try {
        thread_ = std::thread([writer = writer_] { writer->run(); });
    } catch (const std::system_error& error) {
        return error.code();
    }
    return {};
}

bool FileLogger::stop(std::chrono::milliseconds limit) {
    const std::lock_guard guard(lifecycle_);
    if (stopped_) return true;
    stopped_ = true;
    queue_->close();
    if (!thread_.joinable()) return true;
    bool finished = false;
    {
        std::unique_lock done(writer_->done_lock);
        finished = writer_->done_changed.wait_for(done, limit, [this] { return writer_->done; });
    }
    if (finished) {
        thread_.join();
    } else {
        // A disk that hangs must not hold up the end of the process.
        thread_.detach();
    }
    return finished;
}

bool FileLogger::enabled(Level level, std::string_view target) const noexcept {
    return filter_.allows(level, target);
}

void FileLogger::write(Level level, std::string_view target, std::string_view message,
                       std::vector<Field> fields) noexcept {
    try {
        const TimePoint now = clock_ ? clock_() : std::chrono::system_clock::now();
        queue_->push({utc_day(now), format_line(now, level, target, message, fields)});
    } catch (...) {
        // Out of memory while formatting: the event is lost, as with a full queue.
    }
}

}  // namespace tavelin::logging
