/*
 * Both readers pass a descriptor to read_all(), which takes the content whole and checks it before
 * returning it, so a caller gets either complete UTF-8 text or an error.
 */
#include "cli/read_text.hpp"

#include "core/files/file_descriptor.hpp"
#include "core/files/read_file.hpp"
#include "core/text/utf8.hpp"

#include <fcntl.h>
#include <unistd.h>
#include <cerrno>

#include <utility>

namespace tavelin::main {

namespace {

std::expected<std::string, Error> read_all(int fd) {
    auto bytes = files::read_to_end(fd);
    if (!bytes) return std::unexpected(Error::of(bytes.error().message()));
    // Checked over the whole content, so a multi-byte character split between two reads is not
    // mistaken for an error.
    if (!text::is_valid_utf8(*bytes)) return std::unexpected(Error::of("not valid UTF-8"));
    return std::move(*bytes);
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
