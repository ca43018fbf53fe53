#include "app/effects/history_tasks.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>

#include <fmt/core.h>

#include "app/model/history_file.hpp"
#include "platform/write_all.hpp"
#include "runtime/blocking.hpp"

namespace tavelin::app::effects {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view log_target = "tavelin_app::effects";
constexpr std::string_view file_name = "history.jsonl";

std::string system_message(int error) {
    return std::error_code(error, std::generic_category()).message();
}

// Writes `text` to the file opened with `flags` and closes it; the system's message of the
// first step that failed.
std::optional<std::string> write_file(const fs::path& path, int flags, std::string_view text) {
    // Non-blocking: a FIFO put in the file's place would otherwise hold the writer, and the
    // history lock with it, until some reader came; it fails at once instead.
    const int fd = ::open(path.c_str(), flags | O_WRONLY | O_CREAT | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0666);
    if (fd < 0) return system_message(errno);
    std::optional<std::string> failed;
    if (const std::error_code error = platform::write_all(fd, text)) failed = error.message();
    // A failed close can be the first sign of a lost write (a full disk over a network).
    if (::close(fd) != 0 && errno != EINTR && !failed) failed = system_message(errno);
    return failed;
}

std::optional<std::string> append_line(const fs::path& data_dir, const std::string& line) {
    std::error_code error;
    fs::create_directories(data_dir, error);
    if (error) return error.message();
    return write_file(data_dir / file_name, O_APPEND, line);
}

void rewrite_file(const fs::path& data_dir, const std::string& text) {
    std::error_code ignored;
    fs::create_directories(data_dir, ignored);
    (void)write_file(data_dir / file_name, O_TRUNC, text);
}

}  // namespace

asio::awaitable<void> append_history(effect::AppendHistory append, platform::AppDirs dirs,
                                     std::shared_ptr<runtime::AsyncMutex> history_lock, TaskContext context) {
    try {
        // Held from before the folder is made until the line is written, so lines never mix.
        const runtime::Permit held = co_await history_lock->lock();
        auto write = [line = append.entry.to_json_line(), data_dir = std::move(dirs.data_dir)] {
            return append_line(data_dir, line);
        };
        runtime::BlockingResult<decltype(write)> outcome =
            co_await runtime::spawn_blocking(context.blocking, std::move(write));
        std::optional<std::string> failure;
        if (!outcome) {
            failure = outcome.error().detail.empty() ? std::string(outcome.error().message())
                                                     : outcome.error().detail;
        } else {
            failure = std::move(*outcome);
        }
        if (failure) {
            logging::event(context.log, logging::Level::Warn, log_target,
                           fmt::format("history: {}", *failure));
        }
    } catch (...) {
        // The entry stays in memory; the history task reports to nobody.
    }
}

asio::awaitable<void> rewrite_history(effect::RewriteHistory rewrite, platform::AppDirs dirs,
                                      std::shared_ptr<runtime::AsyncMutex> history_lock,
                                      TaskContext context) {
    try {
        const runtime::Permit held = co_await history_lock->lock();
        auto write = [text = state::history_to_jsonl(rewrite.entries), data_dir = std::move(dirs.data_dir)] {
            rewrite_file(data_dir, text);
        };
        // A failed rewrite is silent, as is one whose job could not run.
        (void)co_await runtime::spawn_blocking(context.blocking, std::move(write));
    } catch (...) {
    }
}

}  // namespace tavelin::app::effects
