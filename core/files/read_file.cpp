#include "core/files/read_file.hpp"
#include "core/files/file_descriptor.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <utility>

#include <fmt/format.h>

#include "core/text/utf8.hpp"

namespace tavelin::files {
namespace {

ReadError with_code(ReadFailure kind, int error) {
    return ReadError{kind, std::error_code(error, std::generic_category())};
}

// The failure for a file type other than a regular file.
ReadError refused(mode_t mode) {
    if (S_ISDIR(mode)) return with_code(ReadFailure::Folder, EISDIR);
    return ReadError{ReadFailure::NotRegularFile, {}};
}

// Why `open` failed, told apart as far as callers need it.
ReadError open_failure(const char* name, int error) {
    if (error == ENOENT || error == ENOTDIR) {
        // Something is there after all: a link whose target is missing.
        struct stat link_info {};
        return with_code(::lstat(name, &link_info) == 0 ? ReadFailure::DanglingLink : ReadFailure::Missing,
                         error);
    }
    // A socket, or a device that refuses to open, is still no file to read,
    // whatever reason the system gave for not opening it.
    struct stat info {};
    if (::stat(name, &info) == 0 && !S_ISREG(info.st_mode)) return refused(info.st_mode);
    return with_code(ReadFailure::Unreadable, error);
}

}  // namespace

std::string ReadError::message() const {
    switch (kind) {
        case ReadFailure::NotRegularFile:
            return "not a regular file";
        case ReadFailure::NotUtf8:
            return "not valid UTF-8";
        case ReadFailure::TooLarge:
            return fmt::format("larger than the limit of {} MiB", max_file_size >> 20);
        case ReadFailure::Missing:
        case ReadFailure::DanglingLink:
        case ReadFailure::Unreadable:
        case ReadFailure::Folder:
            break;
    }
    return code.message();
}

std::expected<std::string, ReadError> read_file(const std::filesystem::path& path) {
    // Non-blocking, so that opening a FIFO does not wait for a writer (regular files
    // ignore the flag); the type is checked on the open descriptor, so that an entry
    // swapped after a check cannot slip through.
    const char* name = path.c_str();
    const FileDescriptor fd(::open(name, O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    if (fd.get() < 0) return std::unexpected(open_failure(name, errno));
    struct stat info {};
    if (::fstat(fd.get(), &info) != 0) return std::unexpected(with_code(ReadFailure::Unreadable, errno));
    if (!S_ISREG(info.st_mode)) return std::unexpected(refused(info.st_mode));
    return read_to_end(fd.get());
}

std::expected<std::string, ReadError> read_text_file(const std::filesystem::path& path) {
    auto bytes = read_file(path);
    if (bytes && !text::is_valid_utf8(*bytes)) return std::unexpected(ReadError{ReadFailure::NotUtf8, {}});
    return bytes;
}

std::expected<std::string, ReadError> read_to_end(int fd) {
    const ReadError too_large = with_code(ReadFailure::TooLarge, EFBIG);
    std::string bytes;
    struct stat info {};
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0) {
        if (static_cast<std::uint64_t>(info.st_size) > max_file_size) return std::unexpected(too_large);
        bytes.reserve(static_cast<std::size_t>(info.st_size));
    }
    char chunk[64 * 1024];
    while (true) {
        const ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n < 0) {
            if (errno == EINTR) continue;
            return std::unexpected(with_code(ReadFailure::Unreadable, errno));
        }
        if (n == 0) return bytes;
        // Checked before the bytes are kept, so that the text never grows past the limit.
        if (static_cast<std::uint64_t>(n) > max_file_size - bytes.size()) return std::unexpected(too_large);
        bytes.append(chunk, static_cast<std::size_t>(n));
    }
}

}  // namespace tavelin::files
