#pragma once

// Watching a folder tree for changes made on disk. The interface is the system's; this build
// has one implementation over inotify (platform/inotify_watcher.*), and a watcher over another
// system's notifications would sit beside it behind the same factory.
//
// What a watcher promises:
// - it watches the root and every folder below it, also folders created (or moved in) later;
//   the entries such a folder already holds when its watch is added are reported as created,
//   since they may have appeared before the watch could see them;
// - it reports no access events;
// - when the system drops notifications (a full queue), it reports a folder creation at the
//   root, so that whoever listens reads the tree again.
//
// Threading: the callback runs on the watcher's own thread, one call at a time. Destroying the
// watcher stops it: once the destructor returns the callback is never called again. Never
// destroy a watcher from inside its callback.

#include <expected>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

namespace tavelin::platform {

enum class ChangeKind { Any, Access, Create, Modify, Remove, Other };

// What a creation or a removal concerned.
enum class EntryKind { Unknown, File, Folder };

struct ChangeEvent {
    ChangeKind kind = ChangeKind::Any;
    EntryKind entry = EntryKind::Unknown;
    // Full paths below the watched root, spelled from the root as it was given.
    std::vector<std::filesystem::path> paths;
    friend bool operator==(const ChangeEvent&, const ChangeEvent&) = default;
};

// A folder that could not be watched.
struct WatchError {
    std::filesystem::path path;
    std::error_code code;

    // The reason, without the path: the system's description, or for a system limit a text
    // that names the limit to raise.
    std::string message() const;

    friend bool operator==(const WatchError&, const WatchError&) = default;
};

// A change, or a folder created later that could not be watched (the system ran out of
// watches): the rest of the tree stays watched.
using WatchResult = std::expected<ChangeEvent, WatchError>;
using WatchCallback = std::function<void(WatchResult)>;

struct WatchOptions {
    // Given a folder's last name (below the root only): true leaves that folder and everything
    // inside it unwatched. The folder's own creation and removal are still reported.
    std::function<bool(const std::filesystem::path& name)> skip_folder;
};

class FolderWatcher {
  public:
    FolderWatcher() = default;
    FolderWatcher(const FolderWatcher&) = delete;
    FolderWatcher& operator=(const FolderWatcher&) = delete;
    virtual ~FolderWatcher() = default;
};

using WatcherResult = std::expected<std::unique_ptr<FolderWatcher>, WatchError>;
// How a watcher is made; tests put their own in place of the system's.
using WatcherFactory = std::function<WatcherResult(const std::filesystem::path& root, WatchCallback callback,
                                                   WatchOptions options)>;

// Starts watching `root` with this system's watcher. Fails when the root (or, when the system
// runs out of watches, any folder below it) cannot be watched.
WatcherResult watch_folder_tree(const std::filesystem::path& root, WatchCallback callback,
                                WatchOptions options = {});

}  // namespace tavelin::platform
