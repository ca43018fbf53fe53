#pragma once

// Appending to and rewriting history.jsonl, one holder of the history lock at a time. They
// report nothing to the user: a failed append is only logged.

#include <filesystem>
#include <memory>

#include <asio/awaitable.hpp>

#include "app/effects/task_context.hpp"
#include "app/model/effect.hpp"
#include "platform/app_dirs.hpp"
#include "runtime/async_mutex.hpp"

namespace tavelin::app::effects {

asio::awaitable<void> append_history(effect::AppendHistory append, platform::AppDirs dirs,
                                     std::shared_ptr<runtime::AsyncMutex> history_lock, TaskContext context);

asio::awaitable<void> rewrite_history(effect::RewriteHistory rewrite, platform::AppDirs dirs,
                                      std::shared_ptr<runtime::AsyncMutex> history_lock, TaskContext context);

}  // namespace tavelin::app::effects
