#pragma once

// Giving a file another name without ever replacing what is at the new name, even when
// something appears there between a check and the rename.

#include <filesystem>
#include <system_error>

namespace tavelin::platform {

// Renames `from` to `to`; fails with std::errc::file_exists when anything is at `to`. Where the
// file system refuses the atomic call it links the file under the new name and then removes the
// old one, which refuses an existing target just the same; where it has no links either, it
// checks and renames, the only way left there.
std::error_code rename_no_replace(const std::filesystem::path& from, const std::filesystem::path& to);

namespace detail {
// The same, with the atomic call taken as refused: the fallback, for tests.
std::error_code rename_by_link(const std::filesystem::path& from, const std::filesystem::path& to);
}  // namespace detail

}  // namespace tavelin::platform
