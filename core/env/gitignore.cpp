#include "core/env/gitignore.hpp"

#include <algorithm>
#include <system_error>
#include <utility>
#include <vector>

#include "core/env/file_names.hpp"
#include "core/env/gitignore_pattern.hpp"
#include "core/files/read_file.hpp"

namespace tavelin::env {
namespace {

namespace fs = std::filesystem;

// The lines of the folder's ".gitignore", none when it cannot be read. git reads the bytes
// whatever their encoding, and never through a symbolic link inside the work tree.
std::vector<GitignorePattern> read_patterns(const fs::path& folder) {
    const fs::path path = folder / ".gitignore";
    std::error_code ec;
    if (!fs::is_regular_file(fs::symlink_status(path, ec))) return {};
    const auto text = files::read_file(path);
    return text ? parse_gitignore(*text) : std::vector<GitignorePattern>{};
}

bool metadata_readable(const fs::path& path) {
    std::error_code ec;
    const fs::file_status status = fs::status(path, ec);
    return !ec && fs::exists(status);
}

// The folder as the system names it, links resolved, as git sees its work tree.
fs::path real_folder(const fs::path& folder) {
    const fs::path given = folder.empty() ? fs::path(".") : folder;
    std::error_code ec;
    fs::path dir = fs::canonical(given, ec);
    if (!ec) return dir;
    dir = fs::absolute(given, ec);
    if (ec) dir = given;
    dir = dir.lexically_normal();
    if (!dir.has_filename() && dir.has_relative_path()) dir = dir.parent_path();  // "a/b/" is "a/b"
    return dir;
}

// The folders from the repository's root (the nearest one above that holds ".git", else the
// root of the file system) down to `dir`, outermost first.
std::vector<fs::path> folders_from_root(fs::path dir) {
    std::vector<fs::path> chain;
    while (true) {
        chain.push_back(dir);
        if (metadata_readable(dir / ".git")) break;
        fs::path parent = dir.parent_path();
        if (parent.empty() || parent == dir) break;
        dir = std::move(parent);
    }
    std::ranges::reverse(chain);
    return chain;
}

// One ".gitignore" on the way down: where it lies, relative to the root, and its lines.
struct Level {
    std::string base;  // "" at the root, else "a/b"
    std::vector<GitignorePattern> patterns;
};

// The deepest level with a line that covers `path` (relative to the root) decides.
bool ignored_by(const std::vector<Level>& levels, std::string_view path, bool is_folder) {
    for (auto level = levels.rbegin(); level != levels.rend(); ++level) {
        const std::string_view below = level->base.empty() ? path : path.substr(level->base.size() + 1);
        if (const auto decision = gitignore_decision(level->patterns, below, is_folder)) return *decision;
    }
    return false;
}

}  // namespace

std::optional<bool> gitignore_verdict(std::string_view text) {
    return gitignore_decision(parse_gitignore(text), private_file_name, false);
}

bool private_file_ignored(const fs::path& folder) {
    const std::vector<fs::path> chain = folders_from_root(real_folder(folder));
    std::vector<Level> levels;
    std::string path;  // of the current folder, relative to the root
    for (std::size_t i = 0; i < chain.size(); ++i) {
        if (i > 0) {
            if (!path.empty()) path += '/';
            path += chain[i].filename().string();
            // git does not look inside an ignored folder, so no line below can bring the
            // file back.
            if (ignored_by(levels, path, true)) return true;
        }
        levels.push_back({path, read_patterns(chain[i])});
    }
    std::error_code ec;
    const bool is_folder = fs::is_directory(fs::symlink_status(chain.back() / private_file_name, ec));
    if (!path.empty()) path += '/';
    path += private_file_name;
    return ignored_by(levels, path, is_folder);
}

std::string gitignore_addition(std::string_view current_text) {
    std::string addition;
    if (!current_text.empty() && current_text.back() != '\n') addition += '\n';
    addition += private_file_name;
    addition += '\n';
    return addition;
}

}  // namespace tavelin::env
