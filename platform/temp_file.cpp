/*
 * Creates a uniquely named file, appends bytes to it and removes it again unless its path is
 * handed over. The descriptor and the path are released separately: a descriptor of -1 means
 * nothing to close, an empty path nothing to unlink. Moves, keep() and discard() all leave those
 * two values behind, so the destructor can run discard() in every state.
 */
#include "platform/temp_file.hpp"

#include <cerrno>
#include <cstdlib>
#include <string>
#include <utility>

#include <fcntl.h>
#include <unistd.h>

namespace tavelin::platform {

namespace {
std::error_code last_error() {
    return {errno, std::generic_category()};
}
}  // namespace

std::expected<TempFileWriter, std::error_code> TempFileWriter::create(std::string_view prefix) {
    std::error_code error;
    const std::filesystem::path folder = std::filesystem::temp_directory_path(error);
    if (error) return std::unexpected(error);
    std::string name = (folder / prefix).native();
    // mkostemp overwrites these six characters in place, so `name` then holds the real path:
    // "/tmp/body-XXXXXX" might become "/tmp/body-a1B2c3".
    name += "XXXXXX";
    // mkostemp creates the file new (O_EXCL) with mode 0600 and retries on a name collision.
    const int fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0) return std::unexpected(last_error());
    return TempFileWriter(fd, std::filesystem::path(std::move(name)));
}

// A plain move may leave any text in the old path; exchange empties it, so `other` cannot unlink
// the file it gave away.
TempFileWriter::TempFileWriter(TempFileWriter&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), path_(std::exchange(other.path_, {})) {}

TempFileWriter& TempFileWriter::operator=(TempFileWriter&& other) noexcept {
    if (this != &other) {
        discard();
        fd_ = std::exchange(other.fd_, -1);
        path_ = std::exchange(other.path_, {});
    }
    return *this;
}

TempFileWriter::~TempFileWriter() {
    discard();
}

void TempFileWriter::discard() noexcept {
    if (fd_ >= 0) ::close(std::exchange(fd_, -1));
    if (!path_.empty()) {
        ::unlink(path_.c_str());
        path_.clear();
    }
}

std::expected<void, std::error_code> TempFileWriter::write(std::string_view bytes) {
    if (fd_ < 0) return std::unexpected(std::make_error_code(std::errc::bad_file_descriptor));
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd_, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            return std::unexpected(last_error());
        }
        // write() may take only part: if 4 of 10 bytes went out, the loop goes on with the last 6.
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return {};
}

std::filesystem::path TempFileWriter::keep() && {
    // Every write was checked; a close error on a local file cannot lose what write() took.
    if (fd_ >= 0) ::close(std::exchange(fd_, -1));
    return std::exchange(path_, {});
}

}  // namespace tavelin::platform
