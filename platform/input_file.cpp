/*
 * Owns one POSIX descriptor per object: open() obtains it, a move hands it on and leaves -1
 * behind, and the destructor closes it. size() and read() test for that -1 first, so a moved-from
 * object gives no size or an error. Reading advances the descriptor's own offset, so successive
 * read() calls stream the file in order.
 */
#include "platform/input_file.hpp"

#include <cerrno>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tavelin::platform {

namespace {
std::error_code last_error() {
    return {errno, std::generic_category()};
}
}  // namespace

std::expected<InputFile, std::error_code> InputFile::open(const std::filesystem::path& path) {
    int fd = -1;
    do {
        fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) return std::unexpected(last_error());
    return InputFile(fd);
}

InputFile::InputFile(InputFile&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

InputFile& InputFile::operator=(InputFile&& other) noexcept {
    if (this != &other) {
        // Closed before the new descriptor is taken, or the old one would leak.
        if (fd_ >= 0) ::close(fd_);
        fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
}

InputFile::~InputFile() {
    if (fd_ >= 0) ::close(fd_);
}

std::optional<std::uint64_t> InputFile::size() const {
    struct stat info {};
    if (fd_ < 0 || ::fstat(fd_, &info) != 0 || info.st_size < 0) return std::nullopt;
    return static_cast<std::uint64_t>(info.st_size);
}

std::expected<std::size_t, std::error_code> InputFile::read(std::span<char> buffer) {
    if (fd_ < 0) return std::unexpected(std::make_error_code(std::errc::bad_file_descriptor));
    for (;;) {
        const ssize_t count = ::read(fd_, buffer.data(), buffer.size());
        // May be fewer bytes than asked for; an empty buffer also gives 0, just like the end of
        // the file.
        if (count >= 0) return static_cast<std::size_t>(count);
        if (errno != EINTR) return std::unexpected(last_error());
    }
}

}  // namespace tavelin::platform
