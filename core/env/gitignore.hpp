#pragma once

// Whether git would leave the private environments file out of a commit, and the line
// that makes it so. The check reads the ".gitignore" files from the repository's root down
// to the file's folder with git's own rules, so that it never calls the file ignored where
// git would commit it. Reads the file system; any thread.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace tavelin::env {

// True when the ".gitignore" files of `folder` and of the folders above it, up to and
// including the one that holds ".git" (or the root of the file system), leave the private
// file in `folder` ignored: a folder on the way is ignored, or the deepest line that names
// the file ignores it. Other sources of ignore rules (.git/info/exclude, a user's global
// file) are not read: they keep the file out of one clone only.
bool private_file_ignored(const std::filesystem::path& folder);

// The verdict of one ".gitignore" text on the private file beside it: true when its last
// line that matches the file ignores it, false when that line is a negation that brings it
// back, nothing when no line matches.
std::optional<bool> gitignore_verdict(std::string_view text);

// The text to append to a ".gitignore" that now holds `current_text` (empty when
// there is none) so that it ignores the private file.
std::string gitignore_addition(std::string_view current_text);

}  // namespace tavelin::env
