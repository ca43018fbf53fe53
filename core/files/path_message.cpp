/*
 * Puts a path in front of a message; only the path is converted, `what` is appended as given.
 */
#include "core/files/path_message.hpp"

#include "core/text/utf8.hpp"

namespace tavelin::files {

std::string with_path(const std::filesystem::path& path, std::string_view what) {
    std::string out = text::to_utf8_lossy(path.native());
    out += ": ";
    out += what;
    return out;
}

}  // namespace tavelin::files
