#pragma once

// Scans a collection folder off the UI thread and posts CollectionLoaded.

#include <expected>
#include <filesystem>
#include <memory>
#include <string>

#include <asio/awaitable.hpp>

#include "app/effects/task_context.hpp"
#include "app/model/effect.hpp"
#include "core/collection/collection.hpp"
#include "runtime/blocking_pool.hpp"

namespace tavelin::app::effects {

asio::awaitable<void> load_collection(effect::LoadCollection load, TaskContext context);

// The blocking scan: the collection, or the scan error's message. Any thread.
std::expected<collection::Collection, std::string> scan_collection_job(const std::filesystem::path& root);

// The scan on the blocking pool; a job that did not complete gives the runtime's description.
asio::awaitable<std::expected<collection::Collection, std::string>> scan_collection(
    std::filesystem::path root, runtime::BlockingExecutor blocking);

}  // namespace tavelin::app::effects
