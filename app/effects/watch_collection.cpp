#include "app/effects/watch_collection.hpp"

#include <optional>
#include <system_error>
#include <utility>
#include <variant>
#include <vector>

#include <asio/co_spawn.hpp>
#include <asio/detached.hpp>

#include "app/effects/watch_paths.hpp"
#include "core/files/read_file.hpp"
#include "core/text/utf8.hpp"
#include "runtime/blocking.hpp"

namespace tavelin::app::effects {

namespace {

namespace fs = std::filesystem;

// Nothing inside these folders passes the path filter: they are left unwatched, which keeps a
// large dependency or build folder from using up the system's watches.
bool unwatched_folder(const fs::path& name) {
    const std::string& text = name.native();
    return text == ".git" || text == "node_modules" || text == "target";
}

struct Batch {
    std::vector<platform::ChangeEvent> events;
    // The first folder of the batch that could not be watched.
    std::optional<platform::WatchError> unwatched;

    void add(WatchItem item) {
        if (item) {
            events.push_back(std::move(*item));
        } else if (!unwatched) {
            unwatched = std::move(item.error());
        }
    }
};

// Blocking: whether a folder was created or removed. Links are followed; a path that cannot be
// looked at is no folder.
bool folder_created_or_removed(const std::vector<platform::ChangeEvent>& events) {
    for (const platform::ChangeEvent& event : events) {
        if (event.kind != platform::ChangeKind::Create && event.kind != platform::ChangeKind::Remove)
            continue;
        if (event.entry == platform::EntryKind::Folder) return true;
        for (const fs::path& path : event.paths) {
            std::error_code error;
            if (fs::is_directory(path, error)) return true;
        }
    }
    return false;
}

asio::awaitable<void> report(const fs::path& root, Batch batch, const TaskContext& context) {
    // Whether any event of the batch is a folder creation or removal, whatever its path.
    std::vector<platform::ChangeEvent> structural;
    for (const platform::ChangeEvent& event : batch.events) {
        if (event.kind == platform::ChangeKind::Create || event.kind == platform::ChangeKind::Remove) {
            structural.push_back(event);
        }
    }
    bool rescan = false;
    if (!structural.empty()) {
        auto check = [events = std::move(structural)] { return folder_created_or_removed(events); };
        auto checked = co_await runtime::spawn_blocking(context.blocking, std::move(check));
        rescan = checked && *checked;
    }

    for (fs::path& path : changed_paths(root, batch.events)) {
        auto read = [path] { return files::read_text_file(path); };
        auto text = co_await runtime::spawn_blocking(context.blocking, std::move(read));
        std::optional<std::string> contents;
        if (text && *text) contents = std::move(**text);
        context.sender.send(action::FileChangedOnDisk{std::move(path), std::move(contents)});
    }
    if (rescan) context.sender.send(action::Rescan{root});
    if (batch.unwatched) {
        context.sender.send(
            action::Error{cannot_watch_message(batch.unwatched->path, batch.unwatched->message())});
    }
}

}  // namespace

std::string cannot_watch_message(const fs::path& path, std::string_view reason) {
    std::string message = "Cannot watch ";
    message += text::to_utf8_lossy(path.native());
    message += ": ";
    message += reason;
    return message;
}

void forward_fs_event(const WatchSender& events, platform::WatchResult result) {
    events.send(std::move(result));
}

std::expected<WatchHandle, std::string> watch_collection(const fs::path& root,
                                                         const asio::any_io_executor& workers,
                                                         TaskContext context) {
    return watch_collection(root, workers, std::move(context), platform::watch_folder_tree);
}

std::expected<WatchHandle, std::string> watch_collection(const fs::path& root,
                                                         const asio::any_io_executor& workers,
                                                         TaskContext context,
                                                         const platform::WatcherFactory& make_watcher) {
    try {
        auto [sender, receiver] = make_watch_channel(workers);
        // The callback holds the only sender: dropping the watcher ends the channel.
        auto forward = [events = std::move(sender)](platform::WatchResult result) {
            forward_fs_event(events, std::move(result));
        };
        auto watcher = make_watcher(root, std::move(forward), platform::WatchOptions{unwatched_folder});
        if (!watcher) return std::unexpected(watcher.error().message());
        const WatchReceiver::Strand strand = receiver.strand();
        asio::co_spawn(strand, watch_collection_loop(root, std::move(receiver), std::move(context)),
                       asio::detached);
        return WatchHandle{std::shared_ptr<platform::FolderWatcher>(std::move(*watcher))};
    } catch (const std::exception& error) {
        return std::unexpected(std::string(error.what()));
    }
}

asio::awaitable<void> watch_collection_loop(fs::path root, WatchReceiver events, TaskContext context,
                                            std::chrono::milliseconds batch_period) {
    try {
        for (;;) {
            WatchReceiver::Received first = co_await events.receive();
            auto* item = std::get_if<WatchItem>(&first);
            if (!item) co_return;  // no sender left
            Batch batch;
            batch.add(std::move(*item));
            // Fixed from the first event: a steady stream of events still gets reported.
            const auto deadline = std::chrono::steady_clock::now() + batch_period;
            for (;;) {
                WatchReceiver::Received next = co_await events.receive(deadline);
                auto* more = std::get_if<WatchItem>(&next);
                if (!more) break;  // the deadline, or no sender left: the next round ends then
                batch.add(std::move(*more));
            }
            co_await report(root, std::move(batch), context);
        }
    } catch (...) {
        // Nothing leaves a task; only running out of memory gets here, and watching this
        // collection then stops.
    }
}

}  // namespace tavelin::app::effects
