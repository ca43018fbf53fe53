#pragma once

// The folder watcher over Linux inotify: one thread per watcher, which waits on the inotify
// descriptor and on an eventfd that the destructor signals. inotify watches single folders, so
// the watcher adds one watch per folder of the tree and keeps the map from watch to folder.

#include <cstdint>
#include <filesystem>
#include <functional>

#include "platform/folder_watcher.hpp"

namespace tavelin::platform {

// The system calls a test may put in place of the real ones.
struct InotifyCalls {
    // inotify_add_watch: the watch descriptor, or the negated errno (-ENOSPC when the system
    // is out of watches). Null: the real call.
    std::function<int(int fd, const std::filesystem::path& folder, std::uint32_t mask)> add_watch;
};

WatcherResult watch_with_inotify(const std::filesystem::path& root, WatchCallback callback,
                                 WatchOptions options, InotifyCalls calls = {});

}  // namespace tavelin::platform
