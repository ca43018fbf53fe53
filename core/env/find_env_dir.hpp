#pragma once

// Which folder's environments files apply to a request file that is run from the
// command line, found by climbing from the request file's folder. The windowed
// program takes them from its open collection instead. Reads the file system; any thread.

#include <filesystem>
#include <optional>

namespace tavelin::env {

// The nearest folder, `start` included, that holds "http-client.env.json" or
// "http-client.private.env.json" as a regular file (links followed); nothing when
// no folder up to the root does. Version-control folders do not stop the climb.
// `start` should be absolute and canonical: a relative path climbs only through
// its own components. Never fails: an entry that cannot be examined counts as absent.
std::optional<std::filesystem::path> find_env_dir(const std::filesystem::path& start);

}  // namespace tavelin::env
