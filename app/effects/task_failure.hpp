#pragma once

// How a background task tells of a failure that has no message of its own in the status line.

#include <string>
#include <string_view>

#include "app/effects/task_context.hpp"
#include "runtime/errors.hpp"

namespace tavelin::app::effects {

inline constexpr std::string_view effects_log_target = "tavelin_app::effects";

// For a task's catch-all: logs ERROR "task failed" with the task's name and the exception in
// flight; nothing is posted.
void log_task_failure(const TaskContext& context, std::string_view task);

// A blocking job that did not complete, as text: its kind's message and its detail.
std::string task_error_text(const runtime::TaskError& error);

}  // namespace tavelin::app::effects
