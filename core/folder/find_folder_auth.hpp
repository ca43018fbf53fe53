#pragma once

// The folder authorization that applies to a request file run from the command
// line, found by climbing from the request file's folder. The windowed program
// walks its open collection instead. Reads the file system; any thread.

#include <expected>
#include <filesystem>
#include <optional>

#include "core/folder/auth.hpp"
#include "core/folder/settings.hpp"

namespace tavelin::folder {

// From `start` upwards, the first folder whose ".tavelin/folder.json" sets "auth":
// that folder with its header, or with none when it asks for no authorization.
// Nothing when the climb ends first: at the root, or after a folder that holds
// ".git" (a folder or a file) or an environments file as a regular file. A marker
// stops the climb only after its own folder's settings were read, so folders above
// a repository or collection root are never read. The first settings file reached
// that cannot be used is the error. `start` should be absolute and canonical.
std::expected<std::optional<InheritedAuth>, FolderError> find_folder_auth(const std::filesystem::path& start);

}  // namespace tavelin::folder
