#pragma once

// Reading a whole file that came with a collection. Such folders are cloned or
// unpacked from anywhere, so only regular files are read: a FIFO named like a
// request or settings file would block the reader forever (the windowed program
// reads on its UI thread), and a link to a device such as /dev/zero would fill
// memory. Symbolic links are followed. Reads the file system; any thread.

#include <expected>
#include <filesystem>
#include <string>
#include <system_error>

namespace tavelin::files {

enum class ReadFailure {
    Missing,         // nothing at the path, not even a link; or a folder on the way is missing
    DanglingLink,    // the path is a symbolic link that leads nowhere
    Unreadable,      // the system refused
    Folder,          // a folder where the file should be
    NotRegularFile,  // a FIFO, socket or device, reached directly or through links
    NotUtf8,         // read_text_file only
};

struct ReadError {
    ReadFailure kind = ReadFailure::Unreadable;
    // The system's reason, in the generic category: ENOENT or ENOTDIR for Missing
    // and DanglingLink, EISDIR for Folder, whatever it said for Unreadable; empty
    // for the others.
    std::error_code code;

    // The system's description of `code`; "not a regular file"; "not valid UTF-8".
    std::string message() const;

    friend bool operator==(const ReadError&, const ReadError&) = default;
};

// The file's bytes as they are.
std::expected<std::string, ReadError> read_file(const std::filesystem::path& path);

// The file's bytes, which must be well-formed UTF-8.
std::expected<std::string, ReadError> read_text_file(const std::filesystem::path& path);

}  // namespace tavelin::files
