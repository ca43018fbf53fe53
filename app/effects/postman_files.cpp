/*
 * Tells whether import targets are free and writes a file so that it appears whole or not at all.
 * The write goes to a temporary path first, and the target is touched only by the rename at the
 * end, after flushing and closing have succeeded.
 */
#include "app/effects/postman_files.hpp"

#include "app/effects/apply_file_op.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <system_error>
#include <utility>

#include "core/files/path_message.hpp"

namespace tavelin::app::effects {

namespace fs = std::filesystem;

bool path_taken(const fs::path& path) {
    std::error_code ec;
    const fs::file_status status = fs::symlink_status(path, ec);
    return !ec && fs::exists(status);
}

std::optional<fs::path> first_taken(std::span<const fs::path> paths) {
    for (const fs::path& path : paths) {
        if (path_taken(path)) return path;
    }
    return std::nullopt;
}

std::expected<void, std::string> write_file_whole(const fs::path& target, std::string_view text) {
    auto failure = [&target](int code) {
        return std::unexpected(
            files::with_path(target, std::error_code(code, std::system_category()).message()));
    };
    if (target.has_parent_path()) {
        std::error_code ignored;  // what goes wrong shows in the write below
        fs::create_directories(target.parent_path(), ignored);
    }
    const fs::path temporary = temporary_path(target);
    // O_TRUNC clears what an earlier unfinished write may have left at the temporary path.
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOCTTY, 0666);
    if (fd < 0) return failure(errno);
    while (!text.empty()) {
        const ssize_t n = ::write(fd, text.data(), text.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            // Kept before closing, because close may set errno itself and the message would then
            // name the wrong error.
            const int code = errno;
            ::close(fd);
            return failure(code);
        }
        text.remove_prefix(static_cast<std::size_t>(n));
    }
    // On disk before the rename: after a crash the target is the old file or the whole new
    // one, never an empty one.
    if (::fsync(fd) != 0) {
        const int code = errno;
        ::close(fd);
        return failure(code);
    }
    // Closed before the rename, so that an error reported only at closing still leaves the old
    // target in place.
    if (::close(fd) != 0) return failure(errno);
    if (std::rename(temporary.c_str(), target.c_str()) != 0) return failure(errno);
    return {};
}

}  // namespace tavelin::app::effects
