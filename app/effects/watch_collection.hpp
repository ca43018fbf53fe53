#pragma once

// Watching a collection folder: changes on disk arrive as FileChangedOnDisk and Rescan actions
// in batches. Watching stops when the last copy of the handle is dropped; the watch loop then
// reports what it has gathered and ends.

#include <chrono>
#include <expected>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include <asio/any_io_executor.hpp>
#include <asio/awaitable.hpp>

#include "app/effects/task_context.hpp"
#include "app/effects/watch_channel.hpp"
#include "app/model/effect.hpp"
#include "platform/folder_watcher.hpp"

namespace tavelin::app::effects {

struct WatchHandle {
    std::shared_ptr<void> session;
};

// "Cannot watch {path}: {reason}".
std::string cannot_watch_message(const std::filesystem::path& path, std::string_view reason);

// Sets up the watch of the whole tree below `root` before it returns, and starts the watch
// loop on `workers`. The error is the watcher's message (the caller shows it with
// cannot_watch_message and the root). Call it on the thread that owns the handles; dropping a
// handle waits for the watcher's thread to end.
std::expected<WatchHandle, std::string> watch_collection(const std::filesystem::path& root,
                                                         const asio::any_io_executor& workers,
                                                         TaskContext context);
// The same over another watcher (tests).
std::expected<WatchHandle, std::string> watch_collection(const std::filesystem::path& root,
                                                         const asio::any_io_executor& workers,
                                                         TaskContext context,
                                                         const platform::WatcherFactory& make_watcher);

// The watcher's callback, on the watcher's thread: hands the result to the watch loop. A
// folder that could not be watched goes along too, so that the loop can say so.
void forward_fs_event(const WatchSender& events, platform::WatchResult result);

// The watch loop, on the channel's strand. Gathers the events of `batch_period` from the first
// one (the deadline does not move), then posts FileChangedOnDisk for each changed path (sorted,
// each once, with the file's text or none when it cannot be read as UTF-8), then Rescan when a
// folder was created or removed, then an Error when a folder could not be watched. Ends once
// no sender is left.
asio::awaitable<void> watch_collection_loop(
    std::filesystem::path root, WatchReceiver events, TaskContext context,
    std::chrono::milliseconds batch_period = std::chrono::milliseconds(150));

}  // namespace tavelin::app::effects
