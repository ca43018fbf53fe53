#pragma once

// Setting up the windowed program's logging at the start of main.
//
// There is no process-wide logger: the logger that the guard hands out is passed explicitly
// to every module that logs (a null one logs nothing). The libraries underneath (libcurl,
// GLFW) have no logging facade to route into it; whatever of theirs is worth logging is
// logged by our code that calls them, under the targets of filter.hpp.

#include <chrono>
#include <expected>
#include <memory>
#include <optional>
#include <string>

#include "logging/file_logger.hpp"
#include "logging/logger.hpp"
#include "platform/app_dirs.hpp"

namespace tavelin::logging {

// Held by main until it returns; dropping it writes out the queued lines (waiting at most
// flush_limit) and stops the writer thread.
//
// Threading: the owning thread only; the logger it hands out may be used from any thread.
class LogGuard {
  public:
    explicit LogGuard(std::shared_ptr<FileLogger> logger) : logger_(std::move(logger)) {}
    LogGuard(LogGuard&&) noexcept = default;
    LogGuard& operator=(LogGuard&& other) noexcept {
        if (this != &other) {
            close();
            logger_ = std::move(other.logger_);
        }
        return *this;
    }
    LogGuard(const LogGuard&) = delete;
    LogGuard& operator=(const LogGuard&) = delete;
    ~LogGuard() { close(); }

    // For every module that logs; events written after close() are dropped.
    std::shared_ptr<Logger> logger() const { return logger_; }
    std::uint64_t dropped_lines() const { return logger_ ? logger_->dropped_lines() : 0; }

    // What dropping the guard does, for a shutdown that ends the process without running
    // destructors. Returns whether everything queued was written in time. Later calls do
    // nothing.
    bool close(std::chrono::milliseconds limit = flush_limit) {
        return logger_ ? logger_->stop(limit) : true;
    }

  private:
    std::shared_ptr<FileLogger> logger_;
};

// The writer thread could not be started: the program cannot go on (a fatal error).
struct LoggingError {
    std::string cause;
    std::string message() const { return "failed to start the log writer: " + cause; }
    friend bool operator==(const LoggingError&, const LoggingError&) = default;
};

// With the per-user folders: the filter from `variable` (the value of TAVELIN_LOG, see
// log_variable(); unusable values silently give the default), the folder "logs" under
// data_dir created (mode 0700), pruned to six dated files, the day's file opened and the
// writer started. None, without any message, when there are no folders or the folder or the
// file cannot be made: nothing is logged in this run. `clock` empty: the system clock.
std::expected<std::optional<LogGuard>, LoggingError> init_logging(
    const std::optional<platform::AppDirs>& dirs, const std::optional<std::string>& variable,
    Clock clock = {});

}  // namespace tavelin::logging
