/*
 * Repeats write(2) on whatever is still unwritten; empty input succeeds without touching `fd`.
 */
#include "platform/write_all.hpp"

#include <unistd.h>

#include <cerrno>

namespace tavelin::platform {

std::error_code write_all(int fd, std::string_view bytes) noexcept {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            return {errno, std::system_category()};
        }
        if (written == 0) return std::make_error_code(std::errc::io_error);
        // If 3 of 10 bytes were taken, the next round offers the other 7.
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return {};
}

}  // namespace tavelin::platform
