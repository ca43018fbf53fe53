#pragma once

// Reading the inputs the subcommands name: a file or standard input, whole, as UTF-8 text.
// The error is the bare reason (the system's, "not valid UTF-8", or the size limit); the
// caller decides whether the report names the file.

#include "cli/error.hpp"

#include <expected>
#include <filesystem>
#include <string>

namespace tavelin::main {

// Anything that can be read to its end serves, a pipe included (`<(cat x)`): the user named it.
// At most `files::max_file_size` bytes are taken, so that a device or a pipe that never ends
// (/dev/zero, `<(yes)`) is refused instead of filling memory.
std::expected<std::string, Error> read_text(const std::filesystem::path& path);

std::expected<std::string, Error> read_stdin_text();

}  // namespace tavelin::main
