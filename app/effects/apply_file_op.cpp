#include "app/effects/apply_file_op.hpp"

#include <cerrno>
#include <optional>
#include <string_view>
#include <system_error>
#include <utility>
#include <variant>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/files/path_message.hpp"
#include "core/text/utf8.hpp"
#include "core/util/overloaded.hpp"
#include "platform/rename_no_replace.hpp"
#include "platform/write_all.hpp"
#include "runtime/blocking.hpp"

namespace tavelin::app::effects {

namespace {

namespace fs = std::filesystem;

constexpr std::string_view log_target = "tavelin_app::effects";

std::error_code last_error() {
    return {errno, std::system_category()};
}

// The file at the end of a chain of links: a Write replaces that file, so the link stays.
std::expected<fs::path, std::error_code> through_links(fs::path path) {
    // The kernel's own limit on links followed in one lookup.
    for (int hops = 0; hops < 40; ++hops) {
        std::error_code error;
        if (!fs::is_symlink(fs::symlink_status(path, error))) return path;
        fs::path target = fs::read_symlink(path, error);
        if (error) return std::unexpected(error);
        path = target.is_absolute() ? std::move(target) : path.parent_path() / target;
    }
    return std::unexpected(std::make_error_code(std::errc::too_many_symbolic_link_levels));
}

class OpenFile {
  public:
    explicit OpenFile(int fd) noexcept : fd_(fd) {}
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;
    ~OpenFile() {
        if (fd_ >= 0) ::close(fd_);
    }
    int get() const noexcept { return fd_; }
    std::error_code close() noexcept {
        const int fd = std::exchange(fd_, -1);
        return ::close(fd) == 0 ? std::error_code() : last_error();
    }

  private:
    int fd_;
};

std::error_code replace_file(const fs::path& target, std::string_view contents) {
    if (target.has_parent_path()) {
        std::error_code ignored;  // the write below says what went wrong
        fs::create_directories(target.parent_path(), ignored);
    }
    const auto real = through_links(target);
    if (!real) return real.error();
    const fs::path temporary = temporary_path(*real);

    // The new file takes the old one's permissions: a private file stays private.
    struct stat existing;
    const bool keep_mode = ::stat(real->c_str(), &existing) == 0 && S_ISREG(existing.st_mode);

    // Created new, never opened through whatever is at that name (a leftover of an earlier
    // failure, or a link someone put there).
    ::unlink(temporary.c_str());
    OpenFile file(::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666));
    if (file.get() < 0) return last_error();
    if (keep_mode && ::fchmod(file.get(), existing.st_mode & 07777) != 0) return last_error();
    if (const std::error_code error = platform::write_all(file.get(), contents)) return error;
    // On disk before the rename: after a crash the target holds the old or the new contents,
    // never an empty file.
    if (::fsync(file.get()) != 0) return last_error();
    if (const std::error_code error = file.close()) return error;
    if (::rename(temporary.c_str(), real->c_str()) != 0) return last_error();
    return {};
}

struct Outcome {
    std::expected<void, std::string> result;
    // False when nothing was tried (a Rename onto an existing name): no log event.
    bool attempted = true;
};

std::unexpected<std::string> failed(const fs::path& path, const std::error_code& error) {
    return std::unexpected(files::with_path(path, error.message()));
}

Outcome already_exists(const fs::path& to) {
    return {std::unexpected(text::to_utf8_lossy(to.native()) + " already exists"), false};
}

Outcome carry_out(const FileOp& op) {
    return std::visit(Overloaded{
                          [](const file_op::Write& write) -> Outcome {
                              if (const std::error_code error = replace_file(write.path, write.contents)) {
                                  return {failed(write.path, error)};
                              }
                              return {};
                          },
                          [](const file_op::Delete& remove) -> Outcome {
                              if (::unlink(remove.path.c_str()) != 0)
                                  return {failed(remove.path, last_error())};
                              return {};
                          },
                          [](const file_op::Rename& rename) -> Outcome {
                              // Answers the common case with the plain message; the rename itself refuses an
                              // existing target too, also one that appears after this check.
                              std::error_code ignored;
                              if (fs::exists(fs::symlink_status(rename.to, ignored)))
                                  return already_exists(rename.to);
                              const std::error_code error =
                                  platform::rename_no_replace(rename.from, rename.to);
                              if (error == std::errc::file_exists) return already_exists(rename.to);
                              if (error) return {failed(rename.from, error)};
                              return {};
                          },
                      },
                      op.kind);
}

}  // namespace

fs::path temporary_path(const fs::path& target) {
    std::string name = target.filename().native();
    const std::size_t dot = name.rfind('.');
    if (dot != std::string::npos && dot != 0) name.resize(dot);
    name += ".http.tavelin-tmp";
    return target.parent_path() / name;
}

asio::awaitable<std::expected<void, std::string>> apply_file_op(FileOp op, runtime::BlockingExecutor blocking,
                                                                std::shared_ptr<logging::Logger> log) {
    // Taken now: the operation moves into the job.
    std::optional<std::string> shown;
    if (log && log->enabled(logging::Level::Debug, log_target)) shown = op.fmt();
    const fs::path primary = op.primary_path();

    auto job = [op = std::move(op)] { return carry_out(op); };
    auto done = co_await runtime::spawn_blocking(blocking, std::move(job));
    Outcome outcome = done ? std::move(*done)
                           : Outcome{std::unexpected(files::with_path(primary, "background task failed"))};

    if (outcome.attempted && shown) {
        logging::event(log, logging::Level::Debug, log_target, "file op", [&] {
            return std::vector<logging::Field>{{"op", std::move(*shown)},
                                               {"ok", outcome.result ? "true" : "false"}};
        });
    }
    co_return std::move(outcome.result);
}

}  // namespace tavelin::app::effects
