#pragma once

// Which paths of a batch of change events the watch loop reports, and in what order. Pure: no
// file system access. Any thread.

#include <cstddef>
#include <filesystem>
#include <optional>
#include <span>
#include <vector>

#include "platform/folder_watcher.hpp"

namespace tavelin::app::effects {

// The path filter. A path is left out when a component below `root` is ".git", "node_modules"
// or "target" (a collection kept under a folder of such a name still reports); it is kept when
// it is a request file, a folder settings file or an environments file at any depth.
bool is_relevant_path(const std::filesystem::path& root, const std::filesystem::path& path);

// The next path of `paths` from `at` on that passes the filter; `at` moves past it. None at
// the end.
std::optional<std::filesystem::path> next_relevant_path(const std::filesystem::path& root,
                                                        std::span<const std::filesystem::path> paths,
                                                        std::size_t& at);

// Where next_batch_path stands in a batch.
struct BatchCursor {
    std::size_t event = 0;
    std::size_t path = 0;
};

// The next path of the batch, in arrival order, of an event that is not an access event and
// that passes the filter. None at the end.
std::optional<std::filesystem::path> next_batch_path(const std::filesystem::path& root,
                                                     std::span<const platform::ChangeEvent> batch,
                                                     BatchCursor& cursor);

// Every such path, sorted component by component, each once (two spellings of one path
// count as one).
std::vector<std::filesystem::path> changed_paths(const std::filesystem::path& root,
                                                 std::span<const platform::ChangeEvent> batch);

}  // namespace tavelin::app::effects
