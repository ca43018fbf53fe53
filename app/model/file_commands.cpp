/*
 * Builds the write effect for file commands and the names those commands give to files. The
 * functions do not call each other and keep no state between calls; each result follows from the
 * arguments.
 */
#include "app/model/file_commands.hpp"

#include <fmt/format.h>

#include "core/collection/collection.hpp"
#include "core/files/path_compare.hpp"
#include "core/text/whitespace.hpp"

namespace tavelin::app::action {

Effect write_files_effect(std::span<const AppCollection> collections, std::vector<FileOp> ops, bool rescan) {
    std::optional<std::filesystem::path> root;
    // front() is undefined on an empty vector, so the emptiness check has to come first.
    if (rescan && !ops.empty()) {
        const std::filesystem::path& first = ops.front().primary_path();
        for (const AppCollection& collection : collections) {
            if (files::lies_in(first, collection.root)) {
                root = collection.root;
                break;
            }
        }
    }
    // `first` refers into `ops`, so the search must be finished before this move.
    return effect::WriteFiles{std::move(ops), std::move(root)};
}

std::optional<std::string> request_file_name(std::string_view typed) {
    const std::string_view name = text::trim(typed);
    if (name.empty()) return std::nullopt;
    if (collection::Collection::is_request_file(std::filesystem::path(std::string(name)))) {
        return std::string(name);
    }
    // " login " becomes "login.http".
    return fmt::format("{}.http", name);
}

std::string copy_file_name(std::string_view stem, std::string_view extension) {
    return fmt::format("{} copy.{}", stem, extension);
}

}  // namespace tavelin::app::action
