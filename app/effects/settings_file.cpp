#include "app/effects/settings_file.hpp"

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/model/history_file.hpp"
#include "core/files/read_file.hpp"
#include "platform/private_files.hpp"
#include "runtime/blocking.hpp"

namespace tavelin::app::effects {

namespace {

constexpr std::string_view log_target = "tavelin_app::effects";

std::filesystem::path settings_path(const platform::AppDirs& dirs) {
    return dirs.config_dir / "settings.toml";
}

std::filesystem::path backup_path(const platform::AppDirs& dirs) {
    return dirs.config_dir / "settings.toml.bak";
}

std::filesystem::path history_path(const platform::AppDirs& dirs) {
    return dirs.data_dir / "history.jsonl";
}

}  // namespace

// Saves pass through here in the order the UI thread asked for them. At most one write runs;
// a save that comes meanwhile replaces the one waiting, so a burst ends in one write of its
// last record.
//
// Threading: every member from any thread.
class SettingsStore {
  public:
    struct Job {
        Settings settings;
        bool keep_backup = false;  // copy the file as settings.toml.bak before replacing it
    };

    explicit SettingsStore(platform::AppDirs dirs) : dirs_(std::move(dirs)) {}

    const platform::AppDirs& dirs() const noexcept { return dirs_; }

    // The stored record has been read and is about to be posted. `keep_backup`: the file is
    // there but was not taken, so the first save keeps its text.
    void loaded(bool keep_backup) {
        const std::lock_guard guard(lock_);
        loaded_ = true;
        keep_backup_ = keep_backup;
    }

    // False: dropped, since the stored record has not been read yet.
    bool submit(Settings settings) {
        const std::lock_guard guard(lock_);
        if (!loaded_) return false;
        waiting_ = std::move(settings);
        return true;
    }

    // The record to write, when one waits and no write runs; the caller then owns the turn
    // to write until finish() or abandon().
    std::optional<Job> start() {
        const std::lock_guard guard(lock_);
        if (writing_ || !waiting_) return std::nullopt;
        writing_ = true;
        return take();
    }

    // After a write: the record that came meanwhile (the turn goes on), else none.
    std::optional<Job> finish(bool backup_kept) {
        const std::lock_guard guard(lock_);
        if (backup_kept) keep_backup_ = false;
        if (!waiting_) {
            writing_ = false;
            return std::nullopt;
        }
        return take();
    }

    // The turn ends without a write (the task was unwound); a later save starts another.
    void abandon() {
        const std::lock_guard guard(lock_);
        writing_ = false;
    }

  private:
    Job take() {
        Job job{std::move(*waiting_), keep_backup_};
        waiting_.reset();
        return job;
    }

    const platform::AppDirs dirs_;
    std::mutex lock_;
    bool loaded_ = false;              // guarded by lock_
    bool keep_backup_ = false;         // guarded by lock_
    bool writing_ = false;             // guarded by lock_
    std::optional<Settings> waiting_;  // guarded by lock_
};

namespace {

// What the blocking part of the load found, in the order it is posted.
struct StoredSettings {
    std::optional<std::string> error;
    Settings settings;
    bool keep_backup = false;
    std::vector<std::filesystem::path> reopen;
};

StoredSettings read_stored_settings(const platform::AppDirs& dirs) {
    StoredSettings stored;
    const auto text = files::read_text_file(settings_path(dirs));
    if (!text) {
        // Silently the defaults; but a file that is there is not lost at the next save.
        stored.keep_backup = text.error().kind != files::ReadFailure::Missing;
    } else if (auto read = Settings::from_toml(*text)) {
        stored.settings = std::move(*read);
    } else {
        stored.error = "settings.toml: " + read.error().message();
        stored.keep_backup = true;
    }
    const Settings& settings = stored.settings;
    std::vector<std::filesystem::path> chosen = settings.open_collections;
    if (chosen.empty() && !settings.recent_collections.empty())
        chosen.push_back(settings.recent_collections.front());
    for (std::filesystem::path& path : chosen) {
        std::error_code error;
        if (std::filesystem::is_directory(path, error)) stored.reopen.push_back(std::move(path));
    }
    return stored;
}

// Every line ended by a line feed, and a last one without.
std::uint64_t count_lines(std::string_view text) {
    std::uint64_t lines = 0;
    for (const char c : text) lines += c == '\n' ? 1 : 0;
    if (!text.empty() && text.back() != '\n') ++lines;
    return lines;
}

// The history's entries, the file shortened when it holds more than twice `limit` lines;
// none when it cannot be read. Called with the history lock held.
std::optional<std::vector<HistoryEntry>> read_history(const platform::AppDirs& dirs, std::uint64_t limit) {
    const auto text = files::read_text_file(history_path(dirs));
    if (!text) return std::nullopt;
    std::vector<HistoryEntry> entries = state::parse_history(*text, limit);
    const std::uint64_t lines = count_lines(*text);
    if (lines > limit && lines - limit > limit) {
        // A failure leaves the long file, which is read again next time.
        platform::replace_file(history_path(dirs), state::history_to_jsonl(entries));
    }
    return entries;
}

// The error text of a failed save; none on success.
struct WriteOutcome {
    std::optional<std::string> error;
    bool backup_kept = false;
};

std::string save_error(std::string_view reason) {
    return "Could not save settings: " + std::string(reason);
}

// Copies the current file to settings.toml.bak; the reason when it is there and could not be
// kept, in which case it must not be replaced.
std::optional<std::string> keep_backup(const platform::AppDirs& dirs) {
    const auto old = files::read_file(settings_path(dirs));
    if (!old) {
        switch (old.error().kind) {
            case files::ReadFailure::Missing:
            case files::ReadFailure::DanglingLink:
            case files::ReadFailure::NotRegularFile:
                return std::nullopt;  // no text to keep
            default:
                return old.error().message();
        }
    }
    if (const std::error_code error = platform::replace_file(backup_path(dirs), *old)) return error.message();
    return std::nullopt;
}

WriteOutcome write_settings(const platform::AppDirs& dirs, const SettingsStore::Job& job) {
    // The file stays as it is when the record cannot be written as text.
    const auto text = job.settings.to_toml();
    if (!text) return {save_error(SettingsWriteError::message()), false};
    // A failure here shows in the write below.
    platform::create_private_folders(dirs.config_dir);
    if (job.keep_backup) {
        if (auto reason = keep_backup(dirs)) return {save_error(*reason), false};
    }
    if (const std::error_code error = platform::replace_file(settings_path(dirs), *text)) {
        return {save_error(error.message()), job.keep_backup};
    }
    return {std::nullopt, job.keep_backup};
}

// Gives the turn to write back when the task is unwound in the middle of it.
class WriteTurn {
  public:
    explicit WriteTurn(std::shared_ptr<SettingsStore> store) : store_(std::move(store)) {}
    WriteTurn(const WriteTurn&) = delete;
    WriteTurn& operator=(const WriteTurn&) = delete;
    ~WriteTurn() {
        if (store_) store_->abandon();
    }
    void ended() { store_.reset(); }

  private:
    std::shared_ptr<SettingsStore> store_;
};

// g++ 12 at -O2 pairs Asio's coroutine-frame operator delete with the aligned_alloc inside its
// operator new and warns of a mismatch that is not there (Asio frees that memory with free).
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
asio::awaitable<void> write_waiting(std::shared_ptr<SettingsStore> store, TaskContext context) {
    if (!store) co_return;
    try {
        std::optional<SettingsStore::Job> job = store->start();
        if (!job) co_return;  // another task writes it, or a later save replaced it
        WriteTurn turn(store);
        while (job) {
            auto write = [dirs = store->dirs(), job = std::move(*job)] { return write_settings(dirs, job); };
            const auto outcome = co_await runtime::spawn_blocking(context.blocking, std::move(write));
            bool backup_kept = false;
            if (!outcome) {
                context.sender.send(action::Error{save_error(outcome.error().message())});
            } else {
                backup_kept = outcome->backup_kept;
                if (outcome->error) context.sender.send(action::Error{*outcome->error});
            }
            job = store->finish(backup_kept);
        }
        turn.ended();
    } catch (const std::exception& error) {
        logging::event(context.log, logging::Level::Warn, log_target, "settings save failed", [&] {
            return std::vector<logging::Field>{{"error", error.what()}};
        });
    } catch (...) {
        logging::event(context.log, logging::Level::Warn, log_target, "settings save failed");
    }
}

}  // namespace

std::shared_ptr<SettingsStore> make_settings_store(platform::AppDirs dirs) {
    return std::make_shared<SettingsStore>(std::move(dirs));
}

asio::awaitable<void> load_startup_state(std::shared_ptr<SettingsStore> store,
                                         std::shared_ptr<runtime::AsyncMutex> history_lock,
                                         TaskContext context) {
    if (!store) co_return;
    try {
        auto read = [dirs = store->dirs()] { return read_stored_settings(dirs); };
        auto result = co_await runtime::spawn_blocking(context.blocking, std::move(read));
        StoredSettings stored;
        if (result) {
            stored = std::move(*result);
        } else {
            // Nothing is known of the file: the defaults, and its text kept before a save.
            stored.keep_backup = true;
        }
        if (stored.error) context.sender.send(action::Error{std::move(*stored.error)});
        // Before the post: a save that the reducer returns for SettingsLoaded is written.
        store->loaded(stored.keep_backup);
        const std::uint64_t limit = stored.settings.history_limit;
        context.sender.send(action::SettingsLoaded{std::move(stored.settings)});
        for (std::filesystem::path& path : stored.reopen) {
            context.sender.send(action::OpenCollection{std::move(path)});
        }

        runtime::Permit permit;
        if (history_lock) permit = co_await history_lock->lock();
        auto read_entries = [dirs = store->dirs(), limit] { return read_history(dirs, limit); };
        auto entries = co_await runtime::spawn_blocking(context.blocking, std::move(read_entries));
        permit.release();
        if (entries && *entries) context.sender.send(action::HistoryLoaded{std::move(**entries)});
    } catch (const std::exception& error) {
        logging::event(context.log, logging::Level::Warn, log_target, "start-up load failed", [&] {
            return std::vector<logging::Field>{{"error", error.what()}};
        });
    } catch (...) {
        logging::event(context.log, logging::Level::Warn, log_target, "start-up load failed");
    }
}

asio::awaitable<void> save_settings(effect::SaveSettings save, std::shared_ptr<SettingsStore> store,
                                    TaskContext context) {
    // Not a coroutine itself: the record is queued now, in the order of the effects, rather
    // than whenever the task gets to run.
    try {
        if (store && !store->submit(std::move(save.settings))) {
            logging::event(context.log, logging::Level::Debug, log_target,
                           "settings save dropped: the stored settings are not read yet");
        }
    } catch (...) {
        // Nothing here should throw; if it does, this save is lost rather than the dispatch.
    }
    return write_waiting(std::move(store), std::move(context));
}

#pragma GCC diagnostic pop

}  // namespace tavelin::app::effects
