#pragma once

// Carries out the file operations of one WriteFiles, stopping at the first failure. All
// file-operation tasks run one at a time in the order they were started (`order`).

#include <filesystem>
#include <memory>

#include <asio/awaitable.hpp>

#include "app/effects/task_context.hpp"
#include "app/model/effect.hpp"
#include "runtime/async_mutex.hpp"

namespace tavelin::app::effects {

asio::awaitable<void> write_files(effect::WriteFiles write, std::shared_ptr<runtime::AsyncMutex> order,
                                  TaskContext context);

}  // namespace tavelin::app::effects
