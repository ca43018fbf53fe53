#include "cli/read_text.hpp"

#include "core/files/file_descriptor.hpp"
#include "core/text/utf8.hpp"

#include <fcntl.h>
#include <unistd.h>
#include <cerrno>

#include <system_error>
#include <utility>

namespace tavelin::main {

namespace {

std::expected<std::string, Error> read_all(int fd) {
    std::string bytes;
    char chunk[64 * 1024];
    while (true) {
        const ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n < 0) {
            if (errno == EINTR) continue;
            return std::unexpected(Error::of_errno(errno));
        }
        if (n == 0) break;
        bytes.append(chunk, static_cast<std::size_t>(n));
    }
    if (!text::is_valid_utf8(bytes)) return std::unexpected(Error::of("not valid UTF-8"));
    return bytes;
}

}  // namespace

std::expected<std::string, Error> read_text(const std::filesystem::path& path) {
    const files::FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (file.get() < 0) return std::unexpected(Error::of_errno(errno));
    return read_all(file.get());
}

std::expected<std::string, Error> read_stdin_text() {
    return read_all(STDIN_FILENO);
}

}  // namespace tavelin::main
