#include "core/folder/find_folder_auth.hpp"

#include <string_view>
#include <system_error>
#include <utility>
#include <variant>

#include "core/env/file_names.hpp"
#include "core/util/overloaded.hpp"

namespace tavelin::folder {
namespace {

namespace fs = std::filesystem;

// ".git" of any kind marks a repository root: a folder, or the file that a
// worktree or submodule has in its place (a dangling link counts too).
bool holds_git_entry(const fs::path& folder) {
    std::error_code ec;
    const fs::file_status status = fs::symlink_status(folder / ".git", ec);
    return fs::status_known(status) && status.type() != fs::file_type::not_found;
}

bool holds_regular_file(const fs::path& folder, std::string_view name) {
    std::error_code ec;
    return fs::is_regular_file(folder / name, ec);
}

bool is_stop_marker_folder(const fs::path& folder) {
    return holds_git_entry(folder) || holds_regular_file(folder, env::public_file_name) ||
           holds_regular_file(folder, env::private_file_name);
}

fs::path without_trailing_separator(fs::path path) {
    if (!path.has_filename() && path.has_relative_path()) return path.parent_path();
    return path;
}

// What a folder's own settings decide, or nothing when they leave it to the folders above.
std::optional<InheritedAuth> decision_of(const fs::path& folder, const FolderAuthMode& mode) {
    return std::visit(
        Overloaded{
            [](const folder_auth_mode::Inherit&) -> std::optional<InheritedAuth> { return std::nullopt; },
            [&](const folder_auth_mode::None&) -> std::optional<InheritedAuth> {
                return InheritedAuth{folder, std::nullopt};
            },
            [&](const folder_auth_mode::Header& h) -> std::optional<InheritedAuth> {
                return InheritedAuth{folder, h.header};
            },
        },
        mode);
}

}  // namespace

std::expected<std::optional<InheritedAuth>, FolderError> find_folder_auth(const fs::path& start) {
    fs::path folder = without_trailing_separator(start);
    while (true) {
        auto settings = FolderSettings::load(folder);
        if (!settings) return std::unexpected(std::move(settings.error()));
        if (*settings) {
            if (auto decided = decision_of(folder, (*settings)->auth)) return decided;
        }
        if (is_stop_marker_folder(folder)) return std::nullopt;
        fs::path parent = folder.parent_path();
        if (parent.empty() || parent == folder) return std::nullopt;
        folder = std::move(parent);
    }
}

}  // namespace tavelin::folder
