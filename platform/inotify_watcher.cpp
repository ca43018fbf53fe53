#include "platform/inotify_watcher.hpp"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>
#include <string>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

#include <poll.h>
#include <pthread.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <unistd.h>

namespace tavelin::platform {

std::string WatchError::message() const {
    // The system says "No space left on device", which sends the user to the wrong place.
    if (code == std::errc::no_space_on_device)
        return "out of inotify watches (raise fs.inotify.max_user_watches)";
    return code.message();
}

namespace {

namespace fs = std::filesystem;

// No IN_ACCESS, IN_OPEN or IN_CLOSE_NOWRITE: reading a file is no change. IN_MODIFY as well
// as IN_CLOSE_WRITE, for writers that keep the file open.
constexpr std::uint32_t watched_events = IN_CREATE | IN_DELETE | IN_MODIFY | IN_CLOSE_WRITE | IN_MOVED_FROM |
                                         IN_MOVED_TO | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;

std::error_code system_error(int number) {
    return {number, std::system_category()};
}

// Out of watches or memory: every later folder would fail the same way, so it is reported.
bool exhausted(int number) {
    return number == ENOSPC || number == ENOMEM;
}

// `path` is `folder` or lies in it; both are spelled from the same root by this watcher.
bool within(const fs::path& path, const fs::path& folder) {
    return std::mismatch(folder.begin(), folder.end(), path.begin(), path.end()).first == folder.end();
}

class Descriptor {
  public:
    explicit Descriptor(int fd) noexcept : fd_(fd) {}
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    int get() const noexcept { return fd_; }

  private:
    int fd_;
};

class InotifyWatcher final : public FolderWatcher {
  public:
    InotifyWatcher(int inotify, int stop, fs::path root, WatchCallback callback, WatchOptions options,
                   InotifyCalls calls)
        : inotify_(inotify),
          stop_(stop),
          root_(std::move(root)),
          callback_(std::move(callback)),
          options_(std::move(options)),
          calls_(std::move(calls)) {}

    ~InotifyWatcher() override {
        if (thread_.joinable()) {
            const std::uint64_t one = 1;
            // An eventfd write fails only when its counter would overflow: it is then readable.
            [[maybe_unused]] const ssize_t written = ::write(stop_.get(), &one, sizeof one);
            thread_.join();
        }
    }

    // Before the thread runs: the whole tree, or the first folder that could not be watched.
    std::optional<WatchError> watch_tree() { return add_tree(root_, nullptr); }

    std::optional<std::error_code> start() {
        try {
            thread_ = std::thread([this] { run(); });
        } catch (const std::system_error& error) {
            return error.code();
        }
        return std::nullopt;
    }

  private:
    int add_watch(const fs::path& folder, std::uint32_t mask) {
        if (calls_.add_watch) return calls_.add_watch(inotify_.get(), folder, mask);
        const int wd = ::inotify_add_watch(inotify_.get(), folder.c_str(), mask);
        return wd >= 0 ? wd : -errno;
    }

    bool skipped(const fs::path& name) const { return options_.skip_folder && options_.skip_folder(name); }

    // Watches `top` and every folder below it. With `report`, every entry found is reported as
    // created: it may have appeared before the watch could see it.
    std::optional<WatchError> add_tree(const fs::path& top, std::vector<WatchResult>* report) {
        std::vector<fs::path> pending{top};
        while (!pending.empty()) {
            fs::path folder = std::move(pending.back());
            pending.pop_back();
            // The root may be a link to a folder; links below it are not followed.
            const std::uint32_t mask = watched_events | (folder == root_ ? 0 : IN_DONT_FOLLOW);
            const int wd = add_watch(folder, mask);
            if (wd < 0) {
                if (folder == root_ || exhausted(-wd))
                    return WatchError{std::move(folder), system_error(-wd)};
                continue;  // gone again, replaced by a file, or unreadable: nothing to watch there
            }
            folders_.insert_or_assign(wd, folder);

            std::error_code error;
            fs::directory_iterator entries(folder, error);
            for (; !error && entries != fs::directory_iterator(); entries.increment(error)) {
                const fs::file_type type = entries->symlink_status(error).type();
                if (error) break;
                if (report) {
                    const EntryKind kind = type == fs::file_type::directory ? EntryKind::Folder
                                           : type == fs::file_type::regular ? EntryKind::File
                                                                            : EntryKind::Unknown;
                    report->push_back(ChangeEvent{ChangeKind::Create, kind, {entries->path()}});
                }
                if (type == fs::file_type::directory && !skipped(entries->path().filename())) {
                    pending.push_back(entries->path());
                }
            }
        }
        return std::nullopt;
    }

    // A folder moved away: its watches would report paths that are no longer there.
    void forget(const fs::path& folder) {
        for (auto it = folders_.begin(); it != folders_.end();) {
            if (within(it->second, folder)) {
                ::inotify_rm_watch(inotify_.get(), it->first);
                it = folders_.erase(it);
            } else {
                ++it;
            }
        }
    }

    void handle(const inotify_event& event, std::string_view name, std::vector<WatchResult>& out) {
        if (event.mask & IN_Q_OVERFLOW) {
            // Changes were lost: a folder change at the root makes the listener read the tree again.
            out.push_back(ChangeEvent{ChangeKind::Create, EntryKind::Folder, {root_}});
            return;
        }
        const auto found = folders_.find(event.wd);
        if (found == folders_.end()) return;
        if (event.mask & IN_IGNORED) {
            folders_.erase(found);
            return;
        }
        const fs::path folder = found->second;  // a copy: the map may change below
        if (name.empty()) {
            // About a watched folder itself; below the root its parent reports it.
            if ((event.mask & (IN_DELETE_SELF | IN_MOVE_SELF)) && folder == root_) {
                out.push_back(ChangeEvent{ChangeKind::Remove, EntryKind::Folder, {root_}});
            }
            return;
        }
        const fs::path path = folder / fs::path(std::string(name));
        const bool is_folder = (event.mask & IN_ISDIR) != 0;
        const EntryKind kind = is_folder ? EntryKind::Folder : EntryKind::File;
        if (event.mask & (IN_CREATE | IN_MOVED_TO)) {
            out.push_back(ChangeEvent{ChangeKind::Create, kind, {path}});
            if (is_folder && !skipped(path.filename())) {
                if (auto error = add_tree(path, &out)) out.push_back(std::unexpected(std::move(*error)));
            }
        } else if (event.mask & (IN_DELETE | IN_MOVED_FROM)) {
            out.push_back(ChangeEvent{ChangeKind::Remove, kind, {path}});
            if (is_folder && (event.mask & IN_MOVED_FROM)) forget(path);
        } else if (event.mask & (IN_MODIFY | IN_CLOSE_WRITE)) {
            out.push_back(ChangeEvent{ChangeKind::Modify, EntryKind::Unknown, {path}});
        }
    }

    void run() noexcept {
        ::pthread_setname_np(::pthread_self(), "tavelin-watch");
        // Large enough for many events; one event needs at most sizeof(inotify_event) + NAME_MAX + 1.
        alignas(inotify_event) char buffer[64 * 1024];
        pollfd waits[2] = {{inotify_.get(), POLLIN, 0}, {stop_.get(), POLLIN, 0}};
        for (;;) {
            if (::poll(waits, 2, -1) < 0) {
                if (errno == EINTR) continue;
                return;
            }
            if (waits[1].revents != 0) return;
            if (waits[0].revents & (POLLERR | POLLHUP | POLLNVAL)) return;
            if (!(waits[0].revents & POLLIN)) continue;
            const ssize_t length = ::read(inotify_.get(), buffer, sizeof buffer);
            if (length < 0) {
                if (errno == EINTR || errno == EAGAIN) continue;
                return;
            }
            try {
                std::vector<WatchResult> out;
                for (ssize_t at = 0; at + static_cast<ssize_t>(sizeof(inotify_event)) <= length;) {
                    inotify_event event;
                    std::memcpy(&event, buffer + at, sizeof event);
                    const char* name = buffer + at + sizeof event;
                    handle(event, std::string_view(name, ::strnlen(name, event.len)), out);
                    at += static_cast<ssize_t>(sizeof event + event.len);
                }
                for (WatchResult& result : out) callback_(std::move(result));
            } catch (...) {
                // Out of memory, or a callback that threw: these changes are lost, watching goes on.
            }
        }
    }

    Descriptor inotify_;
    Descriptor stop_;
    const fs::path root_;
    WatchCallback callback_;
    const WatchOptions options_;
    const InotifyCalls calls_;
    // Watch descriptor to folder path. Filled by watch_tree() before the thread starts, then
    // the thread's alone.
    std::unordered_map<int, fs::path> folders_;
    std::thread thread_;
};

}  // namespace

WatcherResult watch_with_inotify(const fs::path& root, WatchCallback callback, WatchOptions options,
                                 InotifyCalls calls) {
    const int inotify = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (inotify < 0) return std::unexpected(WatchError{root, system_error(errno)});
    const int stop = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (stop < 0) {
        const int number = errno;
        ::close(inotify);
        return std::unexpected(WatchError{root, system_error(number)});
    }
    auto watcher = std::make_unique<InotifyWatcher>(inotify, stop, root, std::move(callback),
                                                    std::move(options), std::move(calls));
    if (auto error = watcher->watch_tree()) return std::unexpected(std::move(*error));
    if (auto error = watcher->start()) return std::unexpected(WatchError{root, *error});
    return watcher;
}

WatcherResult watch_folder_tree(const fs::path& root, WatchCallback callback, WatchOptions options) {
    return watch_with_inotify(root, std::move(callback), std::move(options));
}

}  // namespace tavelin::platform
