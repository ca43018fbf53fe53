/*
 * Runs two blocking jobs for a collection root and posts their outcome as actions: loading the
 * environments files, and adding the private file's name to ".gitignore". Each coroutine puts
 * copies of the paths it needs into a job, awaits it on the blocking pool and sends the result
 * through the context's sender. What is thrown on the way is caught and handed to
 * log_task_failure, so it does not leave the coroutine.
 */
#include "app/effects/environments_tasks.hpp"

#include "app/effects/task_failure.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <exception>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include "core/env/environments.hpp"
#include "core/env/file_names.hpp"
#include "core/env/gitignore.hpp"
#include "core/files/path_message.hpp"
#include "runtime/blocking.hpp"

namespace tavelin::app::effects {

namespace {

namespace fs = std::filesystem;

constexpr std::string_view log_target = "tavelin_app::effects";

std::string system_message() {
    // Reads errno as it stands now, so call it right after the failed system call, before anything
    // else can change it.
    return std::error_code(errno, std::system_category()).message();
}

// The file's descriptor, closed on every way out; closing is checked where it counts.
class File {
  public:
    explicit File(int fd) noexcept : fd_(fd) {}
    File(const File&) = delete;
    File& operator=(const File&) = delete;
    ~File() {
        if (fd_ >= 0) ::close(fd_);
    }
    int get() const noexcept { return fd_; }
    // The member becomes -1 before the result is known, so the destructor does not close the same
    // number again even when this fails; by then the number may belong to another open file.
    bool close() noexcept { return ::close(std::exchange(fd_, -1)) == 0; }

  private:
    int fd_;
};

// The line goes on at the end; what is there already is never read whole nor written again.
// Fails with "{path}: {reason}".
std::expected<void, std::string> append_gitignore_line(const fs::path& path) {
    auto failure = [&path](std::string_view why) { return std::unexpected(files::with_path(path, why)); };
    // Read and write, to see the last byte. Without waiting: a FIFO in its place must not
    // hang the task.
    File file(::open(path.c_str(), O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0666));
    if (file.get() < 0) return failure(system_message());
    struct stat info {};
    if (::fstat(file.get(), &info) != 0) return failure(system_message());
    // Checked on the open descriptor, not on the path, so the answer holds for the very file that
    // is written below.
    if (!S_ISREG(info.st_mode)) return failure("not a regular file");

    char last = '\0';
    if (info.st_size > 0) {
        // A file of 120 bytes has the one byte at offset 119 read; an empty file has no last byte
        // and skips this.
        const ssize_t n = ::pread(file.get(), &last, 1, info.st_size - 1);
        if (n < 0) return failure(system_message());
        if (n == 0) return failure("the file changed while it was read");
    }
    const std::string addition = env::gitignore_addition(info.st_size > 0 ? std::string_view(&last, 1) : "");
    std::string_view rest = addition;
    // A write may take only part: if 10 of 14 bytes go in, the next round offers the other 4. An
    // interrupted write is tried again with the same rest.
    while (!rest.empty()) {
        const ssize_t n = ::write(file.get(), rest.data(), rest.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return failure(system_message());
        }
        rest.remove_prefix(static_cast<std::size_t>(n));
    }
    // Closed by hand because the destructor drops the result, and an error that shows only at
    // closing must still reach the caller.
    if (!file.close()) return failure(system_message());
    return {};
}

}  // namespace

std::expected<LoadedEnvironments, std::string> read_environments_job(const fs::path& root) {
    auto environments = env::Environments::load(root);
    if (!environments) return std::unexpected(environments.error().display());
    std::error_code ec;
    const fs::file_status status = fs::status(root / env::private_file_name, ec);
    // An error or a missing file both mean no offer, and ".gitignore" is then not looked at.
    const bool private_exists = !ec && fs::exists(status);
    const bool offer = private_exists && !env::private_file_ignored(root);
    return LoadedEnvironments{std::move(*environments), offer};
}

asio::awaitable<void> load_environments(effect::LoadEnvironments load, TaskContext context) {
    try {
        // The root is copied, since load.root itself goes into the action below.
        auto job = [root = load.root] { return read_environments_job(root); };
        runtime::BlockingResult<decltype(job)> done =
            co_await runtime::spawn_blocking(context.blocking, std::move(job));
        // Two layers of failure become one: a job that did not complete and a load that failed
        // both end up as the error inside EnvironmentsLoaded.
        std::expected<LoadedEnvironments, std::string> result =
            done ? std::move(*done) : std::unexpected(task_error_text(done.error()));
        context.sender.send(action::EnvironmentsLoaded{std::move(load.root), std::move(result)});
    } catch (...) {
        log_task_failure(context, "load_environments");
    }
}

asio::awaitable<void> add_to_gitignore(effect::AddToGitignore add, TaskContext context) {
    try {
        fs::path path = add.root / ".gitignore";
        auto job = [path] { return append_gitignore_line(path); };
        runtime::BlockingResult<decltype(job)> done =
            co_await runtime::spawn_blocking(context.blocking, std::move(job));
        if (!done) {
            context.sender.send(action::Error{files::with_path(path, task_error_text(done.error()))});
        } else if (!*done) {
            context.sender.send(action::Error{std::move(done->error())});
        } else {
            context.sender.send(
                action::Info{"Added " + std::string(env::private_file_name) + " to .gitignore"});
        }
    } catch (...) {
        log_task_failure(context, "add_to_gitignore");
    }
}

}  // namespace tavelin::app::effects
