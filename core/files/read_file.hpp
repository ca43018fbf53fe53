#pragma once

// Reading a whole file that came with a collection. Such folders are cloned or
// unpacked from anywhere, so only regular files are read: a FIFO named like a
// request or settings file would block the reader forever (the windowed program
// reads on its UI thread), and a link to a device such as /dev/zero would fill
// memory. Symbolic links are followed. Reads the file system; any thread.
//
// Whatever is read whole is bounded by `max_file_size`: a parsed request file takes
// a multiple of its size in memory, so an unbounded input would let one file take
// the machine's memory.

#include <cstdint>
#include <expected>
#include <filesystem>
#include <string>
#include <system_error>

namespace tavelin::files {

// 64 MiB: far above any hand-written request, environments or settings file.
inline constexpr std::uint64_t max_file_size = std::uint64_t{64} << 20;

enum class ReadFailure {
    Missing,         // nothing at the path, not even a link; or a folder on the way is missing
    DanglingLink,    // the path is a symbolic link that leads nowhere
    Unreadable,      // the system refused
    Folder,          // a folder where the file should be
    NotRegularFile,  // a FIFO, socket or device, reached directly or through links
    NotUtf8,         // read_text_file only
    TooLarge,        // more than max_file_size bytes
};

struct ReadError {
    ReadFailure kind = ReadFailure::Unreadable;
    // The system's reason, in the generic category: ENOENT or ENOTDIR for Missing
    // and DanglingLink, EISDIR for Folder, EFBIG for TooLarge, whatever it said for
    // Unreadable; empty for the others.
    std::error_code code;

    // The system's description of `code`; "not a regular file"; "not valid UTF-8";
    // "larger than the limit of 64 MiB".
    std::string message() const;

    friend bool operator==(const ReadError&, const ReadError&) = default;
};

// The file's bytes as they are.
std::expected<std::string, ReadError> read_file(const std::filesystem::path& path);

// The file's bytes, which must be well-formed UTF-8.
std::expected<std::string, ReadError> read_text_file(const std::filesystem::path& path);

// Everything an open descriptor gives up to its end, whatever it is: a file, a pipe
// or a device. Only Unreadable and TooLarge can come of it; a regular file whose size
// is over the limit is refused before any of it is read, anything else once the limit
// is passed, so that an endless source costs no more than the limit. Blocks as the
// descriptor does; the caller keeps ownership of it.
std::expected<std::string, ReadError> read_to_end(int fd);

}  // namespace tavelin::files
