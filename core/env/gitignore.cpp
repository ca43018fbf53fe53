#include "core/env/gitignore.hpp"

#include <fstream>
#include <sstream>
#include <system_error>
#include <utility>

#include "core/env/file_names.hpp"
#include "core/text/utf8.hpp"
#include "core/text/whitespace.hpp"

namespace tavelin::env {
namespace {

namespace fs = std::filesystem;

// "*" matches any run of characters, "/" included; "?" exactly one. Nothing else
// is special: the subject is a plain ASCII file name, so bytes will do.
bool glob_matches(std::string_view pattern, std::string_view name) {
    std::size_t p = 0;
    std::size_t n = 0;
    std::size_t star = std::string_view::npos;  // pattern index after the last "*"
    std::size_t star_n = 0;                     // where that "*" began to match
    while (n < name.size()) {
        if (p < pattern.size() && pattern[p] == '*') {
            star = ++p;
            star_n = n;
        } else if (p < pattern.size() && (pattern[p] == '?' || pattern[p] == name[n])) {
            ++p;
            ++n;
        } else if (star != std::string_view::npos) {
            p = star;
            n = ++star_n;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') ++p;
    return p == pattern.size();
}

// The whole file as text, or nothing when it cannot be read or is not UTF-8.
std::optional<std::string> read_text(const fs::path& path) {
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream content;
    content << in.rdbuf();
    if (in.bad()) return std::nullopt;
    std::string text = std::move(content).str();
    if (!text::is_valid_utf8(text)) return std::nullopt;
    return text;
}

bool metadata_readable(const fs::path& path) {
    std::error_code ec;
    const fs::file_status status = fs::status(path, ec);
    return !ec && fs::exists(status);
}

}  // namespace

std::optional<bool> gitignore_verdict(std::string_view text) {
    std::optional<bool> verdict;
    while (true) {
        const std::size_t end = text.find('\n');
        std::string_view line = text::trim(text.substr(0, end));  // a "\r" before "\n" is white space
        if (!line.empty() && line.front() != '#') {
            // As in git, a negation takes the same patterns as any other line, and the
            // last line that matches decides.
            const bool negation = line.front() == '!';
            if (negation) line.remove_prefix(1);
            while (line.starts_with("**/")) line.remove_prefix(3);
            while (line.starts_with('/')) line.remove_prefix(1);
            if (!line.empty() && glob_matches(line, private_file_name)) verdict = !negation;
        }
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
    return verdict;
}

bool private_file_ignored(const fs::path& folder) {
    std::error_code ec;
    // Made absolute so that the walk goes past the start of a relative path.
    fs::path dir = fs::absolute(folder.empty() ? fs::path(".") : folder, ec);
    if (ec) dir = folder;
    dir = dir.lexically_normal();
    if (!dir.has_filename() && dir.has_relative_path()) dir = dir.parent_path();  // "a/b/" is "a/b"

    // Deepest folder first: the first ".gitignore" with a matching line decides,
    // because git lets the one closer to the file override those above it.
    while (true) {
        if (const auto text = read_text(dir / ".gitignore")) {
            if (const auto verdict = gitignore_verdict(*text)) return *verdict;
        }
        // The repository's own root: nothing above it applies.
        if (metadata_readable(dir / ".git")) return false;
        fs::path parent = dir.parent_path();
        if (parent.empty() || parent == dir) return false;
        dir = std::move(parent);
    }
}

std::string gitignore_addition(std::string_view current_text) {
    std::string addition;
    if (!current_text.empty() && current_text.back() != '\n') addition += '\n';
    addition += private_file_name;
    addition += '\n';
    return addition;
}

}  // namespace tavelin::env
