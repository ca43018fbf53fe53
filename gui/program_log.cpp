/*
 * Starts logging and keeps the logger beside the guard that closes it.
 */
#include "gui/program_log.hpp"

#include <utility>

#include "gui/startup.hpp"
#include "logging/filter.hpp"

namespace tavelin::gui {

ProgramLog ProgramLog::start(const std::optional<platform::AppDirs>& dirs) {
    auto guard = logging::init_logging(dirs, logging::log_variable());
    if (!guard) fatal(guard.error().message());
    ProgramLog log;
    // An empty guard leaves both members unset: logger() is then null and flush() does nothing.
    if (*guard) {
        log.logger_ = (*guard)->logger();
        log.guard_ = std::move(**guard);
    }
    return log;
}

void ProgramLog::flush() {
    if (guard_) guard_->close();
}

}  // namespace tavelin::gui
