#pragma once

// What every background task receives besides its own payload.

#include <memory>

#include "app/effects/action_sender.hpp"
#include "logging/logger.hpp"
#include "runtime/blocking_pool.hpp"

namespace tavelin::app::effects {

struct TaskContext {
    // The task's own clone; its only way to report.
    ActionSender sender;
    // Where the task's blocking calls go (runtime::spawn_blocking); never the scheduler.
    runtime::BlockingExecutor blocking;
    // Null: nothing is logged.
    std::shared_ptr<logging::Logger> log;
};

}  // namespace tavelin::app::effects
