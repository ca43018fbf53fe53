/*
 * Renders failures as text, either into an error-level log event or into a string for the caller.
 */
#include "app/effects/task_failure.hpp"

#include <exception>
#include <vector>

#include "logging/logger.hpp"

namespace tavelin::app::effects {

void log_task_failure(const TaskContext& context, std::string_view task) {
    // Needs a catch block around the call: elsewhere std::current_exception() gives a null
    // pointer.
    const std::string why = runtime::describe_exception(std::current_exception());
    logging::event(context.log, logging::Level::Error, effects_log_target, "task failed", [&] {
        return std::vector<logging::Field>{{"task", std::string(task)}, {"error", why}};
    });
}

std::string task_error_text(const runtime::TaskError& error) {
    std::string text(error.message());
    // With an empty detail no dangling colon is left.
    if (!error.detail.empty()) text += ": " + error.detail;
    return text;
}

}  // namespace tavelin::app::effects
