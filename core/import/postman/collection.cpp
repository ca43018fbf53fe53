// The walk over a collection's folders: which requests go into which request
// file, and under what path.

#include <algorithm>
#include <map>
#include <set>
#include <utility>

#include <fmt/format.h>

#include "core/httpfile/writer.hpp"
#include "core/import/postman/convert.hpp"
#include "core/import/postman/environments.hpp"
#include "core/import/postman/import.hpp"
#include "core/import/postman/json_access.hpp"
#include "core/text/whitespace.hpp"

namespace tavelin::import_::postman {

namespace {

namespace fs = std::filesystem;
using detail::array_member;
using detail::member;
using detail::string_member;

// The state one import shares across the recursion of `import_items`, passed by reference so that
// file names stay unique and warnings stay in order over the whole tree.
struct Walk {
    std::vector<ConvertedFile> files;
    std::vector<std::string> warnings;
    // Holds each path given out so far, not only those of the current folder, because two folders
    // can map to the same directory.
    std::set<fs::path> taken;
    // Per "{folder}/{stem}", the number to try next: the ones below it are taken.
    std::map<fs::path, unsigned> next_number;

    // "{stem}.http", or "{stem}-2.http", "{stem}-3.http"... when an earlier folder
    // of the same slug already wrote that file.
    fs::path file_path(const fs::path& folder, std::string_view stem) {
        fs::path path = folder / fmt::format("{}.http", stem);
        if (taken.insert(path).second) return path;
        // The counter starts at 2 on the first clash and is kept afterwards, so many folders of
        // one slug do not search from 2 again.
        unsigned& n = next_number.try_emplace(folder / stem, 2).first->second;
        // A numbered name can itself be taken. Sibling folders "Target", "Target 2" and "Target"
        // share the directory "target-2": the first takes target.http, the second target-2.http,
        // and the third finds both taken and ends at target-3.http.
        for (;; ++n) {
            path = folder / fmt::format("{}-{}.http", stem, n);
            if (taken.insert(path).second) return path;
        }
    }
};

// The folder that holds a Postman folder's files. A collection scan never enters a
// folder named "target" (build output), so requests written there would vanish from
// the collection: that name counts as taken and the next one is used.
std::string directory_name(std::string slug) {
    // Changes the directory only: the caller passes the plain slug on as the stem, which gives
    // "target-2/target.http".
    if (slug == "target") slug += "-2";
    return slug;
}

// A missing or non-string name becomes "Untitled"; an empty string is kept as it is, and `slugify`
// then turns it into "untitled".
std::string name_of(const json::Value& item) {
    const std::string* name = string_member(item, "name");
    return name != nullptr ? *name : std::string("Untitled");
}

bool is_script(const json::Value& exec) {
    return exec.is_string() && !text::is_blank(exec.get_ref<const std::string&>());
}

// Recurses depth first and collects the folder's direct requests in a local vector, so they end up
// in one file even when subfolders stand between them. The recursion cannot run away, since
// `json::parse` has already limited the nesting.
void import_items(Walk& walk, const json::Value& items, const fs::path& folder, std::string_view stem,
                  const json::Value* auth, std::string_view display) {
    std::vector<httpfile::Request> requests;
    for (const json::Value& item : items) {
        if (!item.is_object()) continue;
        const std::string name = name_of(item);
        const std::string item_display = fmt::format("{}/{}", display, name);
        // Tested before "request": an item that has both is treated as a folder, and its "request"
        // is ignored.
        if (const json::Value* children = array_member(item, "item")) {
            if (has_scripts(item)) {
                walk.warnings.push_back(fmt::format("Skipped scripts on folder \"{}\"", item_display));
            }
            // A folder's own "auth", whatever it holds, replaces what was handed down.
            const json::Value* own_auth = member(item, "auth");
            const std::string slug = slugify(name);
            import_items(walk, *children, folder / directory_name(slug), slug,
                         own_auth != nullptr ? own_auth : auth, item_display);
        } else if (const json::Value* request = member(item, "request")) {
            if (has_scripts(item)) {
                walk.warnings.push_back(fmt::format("Skipped scripts on request \"{}\"", item_display));
            }
            requests.push_back(convert_request(*request, walk.warnings, name, auth, item_display));
        }
    }
    // A folder without direct requests writes no file and claims no name.
    if (requests.empty()) return;
    // The name is claimed only after the subfolders are done, so their files come first in
    // `walk.files`.
    fs::path path = walk.file_path(folder, stem);
    walk.files.push_back({std::move(path), std::move(requests)});
}

}  // namespace

// One non-blank line in one event is enough, whatever the event is called. "exec" may be an array
// of lines or a single string: ["", "x"] counts, ["", " "] does not.
bool has_scripts(const json::Value& item) {
    const json::Value* events = array_member(item, "event");
    if (events == nullptr) return false;
    return std::ranges::any_of(*events, [](const json::Value& event) {
        const json::Value* exec = member(member(event, "script"), "exec");
        if (exec == nullptr) return false;
        if (exec->is_array()) return std::ranges::any_of(*exec, is_script);
        return is_script(*exec);
    });
}

std::expected<ConvertedCollection, PostmanImportError> convert_collection(
    std::string_view collection_text, std::span<const std::string> environments) {
    auto parsed = json::parse(collection_text);
    if (!parsed) return std::unexpected(PostmanImportError{postman_import_error::Json{parsed.error()}});
    // `info`, `items` and the auth pointers handed down the walk all point into `parsed`, which
    // must therefore outlive the walk.
    const json::Value& collection = *parsed;
    const json::Value* info = member(collection, "info");
    const json::Value* items = array_member(collection, "item");
    // "info" may hold any value, but "item" has to be an array; an empty one passes and gives no
    // files.
    if (info == nullptr || items == nullptr) {
        return std::unexpected(PostmanImportError{postman_import_error::NotCollection{}});
    }
    const std::string* info_name = string_member(*info, "name");
    const std::string name = info_name != nullptr ? *info_name : std::string("collection");

    Walk walk;
    if (has_scripts(collection)) {
        walk.warnings.push_back(fmt::format("Skipped collection-level scripts in \"{}\"", name));
    }
    // The empty path puts the collection's own requests at the top of the output folder: "Pet
    // Store 2.0!" gives "pet-store-2-0.http".
    import_items(walk, *items, fs::path(), slugify(name), member(collection, "auth"), name);

    ConvertedCollection out;
    out.files = std::move(walk.files);
    out.warnings = std::move(walk.warnings);
    detail::add_collection_variables(collection, out.public_env);
    for (const std::string& text : environments) {
        // The first export that fails ends the import, and the files converted so far are dropped
        // with it.
        if (auto added = detail::add_environment_export(text, out.public_env, out.private_env); !added) {
            return std::unexpected(std::move(added.error()));
        }
    }
    return out;
}

std::string write_file(std::span<const httpfile::Request> requests) {
    std::string text;
    for (const httpfile::Request& request : requests) {
        if (!text.empty()) text += '\n';
        text += httpfile::writer::write_request(request, "\n");
    }
    return text;
}

std::expected<PostmanImport, PostmanImportError> import_(std::string_view collection,
                                                         std::span<const std::string> environments) {
    auto converted = convert_collection(collection, environments);
    if (!converted) return std::unexpected(std::move(converted.error()));
    PostmanImport out;
    for (ConvertedFile& file : converted->files) {
        out.files.push_back({std::move(file.path), write_file(file.requests)});
    }
    // Left unset when there is no environment, so the caller can tell "no file" from an empty one.
    if (!converted->public_env.envs.empty()) out.public_env = converted->public_env.to_json();
    if (!converted->private_env.envs.empty()) out.private_env = converted->private_env.to_json();
    out.warnings = std::move(converted->warnings);
    return out;
}

}  // namespace tavelin::import_::postman
