#pragma once

// The file work of a Postman import: telling whether targets are free, and writing each file
// whole through a temporary sibling. Blocking; any thread.

#include <expected>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace tavelin::app::effects {

// Whether anything is at the path, a symbolic link that leads nowhere included. A path whose
// state cannot be told counts as free.
bool path_taken(const std::filesystem::path& path);

// The first of the paths that is taken, in order.
std::optional<std::filesystem::path> first_taken(std::span<const std::filesystem::path> paths);

// Creates the missing folders above the target, writes the text to the temporary sibling,
// flushes it to disk and renames it over the target, so that the target never holds part of
// the text. Fails with "{target}: {system message}".
std::expected<void, std::string> write_file_whole(const std::filesystem::path& target, std::string_view text);

}  // namespace tavelin::app::effects
