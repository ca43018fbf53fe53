#pragma once

// Whether git would leave the private environments file out of a commit, and the
// line that makes it so. A small, fixed approximation of git's rules: only lines
// that can name the file by its file name count. Reads the file system; any thread.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace tavelin::env {

// True when the ".gitignore" files of `folder` and of the folders above it, up to
// and including the one that holds ".git" (or the root of the file system), leave
// the private file ignored. A deeper ".gitignore" overrides a parent's, as in git.
bool private_file_ignored(const std::filesystem::path& folder);

// The verdict of one ".gitignore" text on the private file: true when its last
// line that matches the file name ignores it, false when that line is a negation
// ("!name") that brings it back, nothing when no line matches.
std::optional<bool> gitignore_verdict(std::string_view text);

// The text to append to a ".gitignore" that now holds `current_text` (empty when
// there is none) so that it ignores the private file.
std::string gitignore_addition(std::string_view current_text);

}  // namespace tavelin::env
