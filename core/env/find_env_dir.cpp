#include "core/env/find_env_dir.hpp"

#include <string_view>
#include <system_error>
#include <utility>

#include "core/env/file_names.hpp"

namespace tavelin::env {
namespace {

namespace fs = std::filesystem;

// A folder of that name, a FIFO or a dangling link is no environments file.
bool holds_regular_file(const fs::path& folder, std::string_view name) {
    std::error_code ec;
    return fs::is_regular_file(folder / name, ec);
}

// A trailing separator names the same folder; without dropping it the folder's
// "parent" would be the folder itself.
fs::path without_trailing_separator(fs::path path) {
    if (!path.has_filename() && path.has_relative_path()) return path.parent_path();
    return path;
}

}  // namespace

std::optional<fs::path> find_env_dir(const fs::path& start) {
    fs::path folder = without_trailing_separator(start);
    while (true) {
        if (holds_regular_file(folder, public_file_name) || holds_regular_file(folder, private_file_name)) {
            return folder;
        }
        fs::path parent = folder.parent_path();
        if (parent.empty() || parent == folder) return std::nullopt;
        folder = std::move(parent);
    }
}

}  // namespace tavelin::env
