/*
 * Reduces a batch of change events to the sorted, distinct paths worth reporting. changed_paths
 * pulls paths one at a time through next_batch_path and next_relevant_path, whose position is kept
 * in a BatchCursor between calls, and is_relevant_path decides on each.
 */
#include "app/effects/watch_paths.hpp"

#include <algorithm>
#include <string_view>
#include <utility>

#include "core/collection/collection.hpp"
#include "core/files/path_compare.hpp"
#include "core/folder/settings.hpp"

namespace tavelin::app::effects {

namespace {

namespace fs = std::filesystem;

// Nothing inside these is ever part of a collection.
bool ignored_name(std::string_view name) {
    return name == ".git" || name == "node_modules" || name == "target";
}

// Any component of `text` ("/" and "\" both separate) is an ignored name.
bool has_ignored_component(std::string_view text) {
    while (!text.empty()) {
        const std::size_t end = text.find_first_of("/\\");
        // Without a further separator `end` is npos and substr takes the whole rest.
        // "api/target/x" is tested as "api", then as "target", which ends the search.
        if (ignored_name(text.substr(0, end))) return true;
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
    return false;
}

bool is_environments_file(const fs::path& path) {
    const fs::path name = path.filename();
    return name.native() == "http-client.env.json" || name.native() == "http-client.private.env.json";
}

}  // namespace

bool is_relevant_path(const fs::path& root, const fs::path& path) {
    // Only below the root: the folders that hold the collection are the user's business. A path
    // outside the root (which the watcher does not give) is judged whole.
    const std::optional<fs::path> below = files::relative(path, root);
    if (has_ignored_component(below ? below->native() : path.native())) return false;
    return collection::Collection::is_request_file(path) || folder::settings_dir_of(path).has_value() ||
           is_environments_file(path);
}

std::optional<fs::path> next_relevant_path(const fs::path& root, std::span<const fs::path> paths,
                                           std::size_t& at) {
    while (at < paths.size()) {
        // Moved on before the test, so that the next call starts behind the path returned here.
        const fs::path& path = paths[at++];
        if (is_relevant_path(root, path)) return path;
    }
    return std::nullopt;
}

std::optional<fs::path> next_batch_path(const fs::path& root, std::span<const platform::ChangeEvent> batch,
                                        BatchCursor& cursor) {
    // Returning from the body skips the increment: the cursor stays on the event. With two
    // relevant paths in event 0, the calls leave it at (0,1) and (0,2); the third finds no more
    // there and goes on to (1,0).
    for (; cursor.event < batch.size(); ++cursor.event, cursor.path = 0) {
        const platform::ChangeEvent& event = batch[cursor.event];
        if (event.kind == platform::ChangeKind::Access) continue;
        if (auto path = next_relevant_path(root, event.paths, cursor.path)) return path;
    }
    return std::nullopt;
}

std::vector<fs::path> changed_paths(const fs::path& root, std::span<const platform::ChangeEvent> batch) {
    std::vector<fs::path> paths;
    BatchCursor cursor;
    while (auto path = next_batch_path(root, batch, cursor)) paths.push_back(std::move(*path));
    // unique compares neighbours only, so the sort has to come first. Being stable, it keeps paths
    // that compare equal in arrival order, and the first of them survives.
    std::ranges::stable_sort(
        paths, [](const fs::path& a, const fs::path& b) { return files::compare_paths(a, b) < 0; });
    const auto repeated = std::ranges::unique(
        paths, [](const fs::path& a, const fs::path& b) { return files::same_path(a, b); });
    paths.erase(repeated.begin(), repeated.end());
    return paths;
}

}  // namespace tavelin::app::effects
