#pragma once

// Watching a collection folder: changes on disk arrive as FileChangedOnDisk and Rescan actions
// in batches. Watching stops when the last copy of the handle is dropped.

#include <filesystem>
#include <memory>

#include <asio/awaitable.hpp>

#include <expected>
#include <string>
#include "app/effects/task_context.hpp"
#include "app/model/effect.hpp"

namespace tavelin::app::effects {

struct WatchHandle {
    std::shared_ptr<void> session;
};

// Sets up the watch before it returns; the error is the watcher's message.
std::expected<WatchHandle, std::string> watch_collection(const std::filesystem::path& root,
                                                         TaskContext context);

}  // namespace tavelin::app::effects
