#pragma once

// The windowed program's log: the daily files in the log folder under the data folder, and the
// logger every module is given. Held from the second step of start-up to the very end, when
// dropping it writes out the lines still queued.
//
// Threading: the main thread; logger() hands out what any thread may use.

#include <memory>
#include <optional>

#include "logging/init.hpp"
#include "logging/logger.hpp"
#include "platform/app_dirs.hpp"

namespace tavelin::gui {

class ProgramLog {
  public:
    // No log without per-user folders or when the log folder or file cannot be made; a log
    // writer that cannot start is fatal.
    static ProgramLog start(const std::optional<platform::AppDirs>& dirs);

    // Null: nothing is logged.
    const std::shared_ptr<logging::Logger>& logger() const noexcept { return logger_; }
    // Writes out the lines still queued, within a bounded time.
    void flush();

  private:
    std::shared_ptr<logging::Logger> logger_;
    std::optional<logging::LogGuard> guard_;
};

}  // namespace tavelin::gui
