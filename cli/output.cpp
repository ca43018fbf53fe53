/*
 * Gathers small pieces in one string and hands them to the descriptor in large writes. write() and
 * flush() both go through write_all(), which repeats until the kernel has taken every byte or
 * reports an error, so a short write loses nothing.
 */
#include "cli/output.hpp"

#include <unistd.h>
#include <cerrno>

namespace tavelin::main {

Output::Output(int fd, std::size_t capacity) : fd_(fd), capacity_(capacity) {
    buffer_.reserve(capacity_);
}

Output::~Output() {
    (void)flush();
}

std::expected<void, std::error_code> Output::write(std::string_view bytes) {
    if (buffer_.size() + bytes.size() <= capacity_) {
        buffer_.append(bytes);
        return {};
    }
    // Older bytes must leave before the new piece to keep the order. With a capacity of 100, 90
    // held and 20 arriving, the 90 go out and the 20 start the next buffer.
    if (auto flushed = flush(); !flushed) return flushed;
    // A piece at least as large as the buffer goes straight out instead of being copied.
    if (bytes.size() >= capacity_) return write_all(bytes);
    buffer_.append(bytes);
    return {};
}

std::expected<void, std::error_code> Output::flush() {
    if (buffer_.empty()) return {};
    auto written = write_all(buffer_);
    // Cleared after a failure too, so the destructor does not send again bytes that may already
    // have gone out in part.
    buffer_.clear();
    return written;
}

std::expected<void, std::error_code> Output::write_all(std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd_, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return std::unexpected(std::error_code(errno, std::generic_category()));
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return {};
}

void write_stderr(std::string_view text) {
    while (!text.empty()) {
        const ssize_t n = ::write(STDERR_FILENO, text.data(), text.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        text.remove_prefix(static_cast<std::size_t>(n));
    }
}

}  // namespace tavelin::main
