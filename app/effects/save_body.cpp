#include "app/effects/save_body.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <optional>
#include <string_view>

#include "core/files/file_descriptor.hpp"
#include "platform/write_all.hpp"

namespace tavelin::app::effects {

namespace {

std::unexpected<std::error_code> last_error() {
    return std::unexpected(std::error_code(errno, std::system_category()));
}

std::expected<void, std::error_code> write_all(int fd, std::string_view bytes) {
    if (const std::error_code error = platform::write_all(fd, bytes)) return std::unexpected(error);
    return {};
}

std::expected<void, std::error_code> copy_all(int from, int to) {
    std::array<char, 64 * 1024> buffer;
    while (true) {
        const ssize_t n = ::read(from, buffer.data(), buffer.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return last_error();
        }
        if (n == 0) return {};
        if (auto written = write_all(to, std::string_view(buffer.data(), static_cast<std::size_t>(n)));
            !written) {
            return written;
        }
    }
}

// The chosen file, whose closing is checked: some file systems report a failed write only then.
class Target {
  public:
    explicit Target(int fd) noexcept : fd_(fd) {}
    Target(const Target&) = delete;
    Target& operator=(const Target&) = delete;
    ~Target() {
        if (fd_ >= 0) ::close(fd_);
    }
    int get() const noexcept { return fd_; }
    std::expected<void, std::error_code> close() {
        const int fd = fd_;
        fd_ = -1;
        if (::close(fd) != 0) return last_error();
        return {};
    }

  private:
    int fd_;
};

}  // namespace

std::expected<void, std::error_code> save_body(const http::ResponseBody& body,
                                               const std::filesystem::path& path) {
    // The temporary file is opened first: when it is gone there is nothing to write, and the
    // chosen file is left as it was.
    std::optional<files::FileDescriptor> source;
    if (const auto* temp = std::get_if<http::response_body::TempFile>(&body)) {
        if (!temp->file) return std::unexpected(std::make_error_code(std::errc::no_such_file_or_directory));
        source.emplace(::open(temp->file->path().c_str(), O_RDONLY | O_CLOEXEC));
        if (source->get() < 0) return last_error();
    }

    // Not truncated yet, and without waiting: a FIFO chosen by mistake must not hang the task.
    Target target(::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0666));
    if (target.get() < 0) return last_error();
    struct stat target_info {};
    if (::fstat(target.get(), &target_info) != 0) return last_error();
    if (source) {
        // Choosing the temporary file itself: truncating it would destroy what is to be copied.
        struct stat source_info {};
        if (::fstat(source->get(), &source_info) != 0) return last_error();
        if (source_info.st_dev == target_info.st_dev && source_info.st_ino == target_info.st_ino) return {};
    }
    if (S_ISREG(target_info.st_mode) && ::ftruncate(target.get(), 0) != 0) return last_error();

    if (source) {
        if (auto copied = copy_all(source->get(), target.get()); !copied) return copied;
    } else {
        const auto& memory = std::get<http::response_body::InMemory>(body);
        if (memory.bytes) {
            if (auto written = write_all(target.get(), *memory.bytes); !written) return written;
        }
    }
    return target.close();
}

}  // namespace tavelin::app::effects
