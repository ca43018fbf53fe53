#pragma once

// Messages about a file begin with its path, so that the user can find it.

#include <filesystem>
#include <string>
#include <string_view>

namespace tavelin::files {

// "{path}: {what}". A path is bytes and a message is text, so a path that is not
// UTF-8 is shown with U+FFFD in place of its invalid parts.
std::string with_path(const std::filesystem::path& path, std::string_view what);

}  // namespace tavelin::files
