/*
 * Reads one .http file and gathers what its requests need: the parsed file, the folder's auth, the
 * environments and the indexes of the requests chosen. load does the steps in turn, and the first
 * failure ends it with that step's error. The environment name is checked before the requests are
 * selected, so an unknown environment is reported ahead of an unknown request name.
 */
#include "cli/load.hpp"

#include <fmt/format.h>

#include <system_error>
#include <utility>

#include "cli/read_text.hpp"
#include "core/env/find_env_dir.hpp"
#include "core/folder/find_folder_auth.hpp"
#include "core/folder/settings.hpp"

namespace tavelin::main {
namespace {

namespace fs = std::filesystem;

// The folder as typed, so that body files resolve against what the user wrote.
fs::path folder_of(const fs::path& file) {
    // `api.http` has an empty parent, which fs::canonical in load would fail on, so it becomes
    // "."; `api/login.http` gives `api`.
    fs::path dir = file.parent_path();
    return dir.empty() ? fs::path(".") : dir;
}

std::expected<env::Environments, Error> environments_above(const fs::path& start) {
    const auto found = env::find_env_dir(start);
    // Finding no environment folder is not an error here.
    if (!found) return env::Environments{};
    auto loaded = env::Environments::load(*found);
    if (!loaded) return std::unexpected(Error::of(loaded.error().message()));
    return std::move(*loaded);
}

std::expected<void, Error> check_environment(const env::Environments& environments, const std::string& name) {
    const auto names = environments.names();
    for (const auto& known : names) {
        if (known == name) return {};
    }
    return std::unexpected(
        Error::of(fmt::format("unknown environment `{}` (have: {})", name, fmt::join(names, ", "))));
}

// A named request answers to its name only; an unnamed one to its title.
bool answers_to(const httpfile::Request& request, const std::string& wanted) {
    // With the name `login` and the title `Sign in`, asking for `Sign in` does not find the
    // request.
    if (request.name) return *request.name == wanted;
    return request.title && *request.title == wanted;
}

std::expected<std::vector<std::size_t>, Error> select(const httpfile::HttpFile& file, const fs::path& path,
                                                      const std::optional<std::string>& name) {
    const std::size_t count = file.request_count();
    if (name) {
        // The first match wins, so a later request with the same name or title is not selected. A
        // name that matches nothing fails here even for a file without requests, ahead of the
        // check below.
        for (std::size_t n = 0; n < count; ++n) {
            if (answers_to(*file.request(n), *name)) return std::vector<std::size_t>{n};
        }
        return std::unexpected(Error::of(fmt::format("no request named `{}` in {}", *name, path.string())));
    }
    // An empty file is an error, so a successful result holds at least one index.
    if (count == 0) return std::unexpected(Error::of(fmt::format("{} has no requests", path.string())));
    std::vector<std::size_t> all(count);
    for (std::size_t n = 0; n < count; ++n) all[n] = n;
    return all;
}

}  // namespace

std::expected<LoadedFile, Error> load(const fs::path& file, const std::optional<std::string>& name,
                                      const std::optional<std::string>& env) {
    auto text = read_text(file);
    if (!text)
        return std::unexpected(std::move(text.error()).within(fmt::format("reading {}", file.string())));

    LoadedFile loaded;
    loaded.file = httpfile::HttpFile::from_text(std::move(*text));
    loaded.dir = folder_of(file);

    // Both searches start from the real folder, links and ".." resolved, so that they
    // climb the folders the file actually lives in; `dir` itself stays as typed.
    std::error_code ec;
    // The error_code overload gives a failure back as a value, where the other one would throw out
    // of load.
    const fs::path start = fs::canonical(loaded.dir, ec);
    if (ec) return std::unexpected(Error::of(ec));

    auto folder_auth = folder::find_folder_auth(start);
    if (!folder_auth) return std::unexpected(Error::of(folder_auth.error().message()));
    loaded.folder_auth = std::move(*folder_auth);

    auto environments = environments_above(start);
    if (!environments) return std::unexpected(std::move(environments.error()));
    loaded.environments = std::move(*environments);

    if (env) {
        if (auto known = check_environment(loaded.environments, *env); !known) {
            return std::unexpected(std::move(known.error()));
        }
    }

    auto selected = select(loaded.file, file, name);
    if (!selected) return std::unexpected(std::move(selected.error()));
    loaded.selected = std::move(*selected);
    return loaded;
}

}  // namespace tavelin::main
