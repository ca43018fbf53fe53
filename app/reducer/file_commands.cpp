/*
 * Creates, renames, duplicates, moves and deletes request files and the requests in them. Handlers
 * work out the new file text from the cached file, build the disk write as an effect, and bring
 * the cache and the tabs up to date without waiting for that write. Tabs point at a request by
 * file and index, so whatever shifts requests within a file must shift those indices too. Commands
 * that add, rename or remove a file also ask for a rescan; edits inside a file do not.
 */
#include "app/reducer/file_commands.hpp"

#include <algorithm>

#include <fmt/format.h>

#include "app/model/file_commands.hpp"
#include "core/files/path_compare.hpp"
#include "core/httpfile/writer.hpp"
#include "core/import/postman/import.hpp"
#include "core/text/utf8.hpp"
#include "core/text/whitespace.hpp"

namespace tavelin::app::reducer {

namespace {

namespace fs = std::filesystem;

std::string shown(const fs::path& path) {
    return text::to_utf8_lossy(path.native());
}

// Null when no open collection holds the file. The result points into the cache, so handlers
// derive all they need from it before they call cache_file_text for that file.
const httpfile::HttpFile* cached(const AppState& state, const fs::path& path) {
    return AppCollection::file(state.collections, path);
}

Effect write_one(const AppState& state, FileOp op, bool rescan) {
    return action::write_files_effect(state.collections, {std::move(op)}, rescan);
}

FileOp write_op(const fs::path& path, std::string text) {
    return FileOp{file_op::Write{path, std::move(text)}};
}

// A request text that starts a block of its own, in the line ending of the file it goes into.
std::string as_block(std::string text, std::string_view line_ending) {
    // With "\n" as line ending, "GET /users" becomes "###\nGET /users"; a text that already starts
    // with "###" is left as it is, so no empty block appears.
    if (!text.starts_with("###")) text.insert(0, "###" + std::string(line_ending));
    return text;
}

// The path of a typed file name inside `dir`. A name reaches into sub-folders only: a
// leading separator does not make it absolute, and ".." is refused (with the message),
// so that nothing is written outside the folder, where the collection's cache cannot
// tell whether a file is already there.
std::optional<fs::path> path_in(AppState& state, const fs::path& dir, const std::string& name) {
    // "/api/users.http" becomes "api/users.http". Without this, joining an absolute path to `dir`
    // would discard `dir`.
    const fs::path relative = fs::path(name).relative_path();
    // Compares whole path parts, so "a..b.http" is allowed while "../b.http" is not.
    if (std::ranges::any_of(relative, [](const fs::path& part) { return part == ".."; })) {
        state.set_error("A file name cannot contain \"..\"");
        return std::nullopt;
    }
    return dir / relative;
}

// Searches the tree depth first and skips folders that cannot contain the path.
bool tree_has(const collection::TreeNode& node, const fs::path& path) {
    if (files::same_path(node.path(), path)) return true;
    const auto* folder = std::get_if<collection::TreeNode::Folder>(&node.node);
    if (folder == nullptr || !files::lies_in(path, folder->path)) return false;
    return std::ranges::any_of(folder->children,
                               [&](const collection::TreeNode& child) { return tree_has(child, path); });
}

// A file or folder of that path is known to the cache or to the collection's tree.
bool known(const AppState& state, const fs::path& path) {
    // The cache holds request files only; the tree is needed to notice folders as well.
    if (cached(state, path) != nullptr) return true;
    const AppCollection* owner = state.collection_containing(path);
    return owner != nullptr && tree_has(owner->tree, path);
}

// A request with a title only: GET, no URL, nothing else.
httpfile::Request titled_request(std::string title) {
    httpfile::Request request;
    request.title = std::move(title);
    return request;
}

}  // namespace

Effects handle(AppState& state, action::NewFile&& action) {
    state.dialog.reset();
    const std::optional<std::string> name = action::request_file_name(action.name);
    // A name that gives no file name ends the command without a message; the dialog is already
    // closed.
    if (!name) return {};
    const std::optional<fs::path> path = path_in(state, action.dir, *name);
    if (!path) return {};
    if (const AppCollection* owner = state.collection_containing(*path);
        owner != nullptr && owner->files.contains(*path)) {
        state.set_error(fmt::format("{} already exists", shown(*path)));
        return {};
    }
    std::string text = httpfile::writer::write_request(titled_request("New request"), "\n");
    Effects effects{write_one(state, write_op(*path, text), true)};
    // Cached before the tab opens, so that the request to show is already there. The write above
    // took its own copy of the text.
    state.cache_file_text(*path, std::move(text));
    state.open_request(*path, 0);
    return effects;
}

Effects handle(AppState& state, action::NewRequestIn&& action) {
    const httpfile::HttpFile* file = cached(state, action.file);
    if (file == nullptr) return {};
    // Counted before the insertion, this is the index of the new request: a file with 3 requests
    // has indices 0 to 2, and the appended one gets 3.
    const std::size_t count = file->request_count();
    const httpfile::Request request = titled_request(unique_label(file->blocks, "New request"));
    std::string text = file->insert_request(std::nullopt, request);
    Effects effects{write_one(state, write_op(action.file, text), false)};
    state.cache_file_text(action.file, std::move(text));
    state.open_request(action.file, count);
    state.focus_url = true;
    return effects;
}

Effects handle(AppState& state, action::RenameRequest&& action) {
    state.dialog.reset();
    const httpfile::HttpFile* file = cached(state, action.file);
    if (file == nullptr) return {};
    const httpfile::Request* found = file->request(action.index);
    if (found == nullptr) return {};

    httpfile::Request renamed = *found;
    const std::string_view title = text::trim(action.title);
    // A title of nothing but blanks removes the title.
    renamed.title = title.empty() ? std::nullopt : std::optional<std::string>(title);
    // Only a request that already had a name gets a new one, derived from the title; if the title
    // is removed, the name goes too.
    if (renamed.name) {
        renamed.name =
            renamed.title ? std::optional(import_::postman::slugify(*renamed.title)) : std::nullopt;
    }
    std::optional<std::string> text = file->update_request(action.index, renamed);
    if (!text) return {};
    Effects effects{write_one(state, write_op(action.file, *text), false)};
    state.cache_file_text(action.file, std::move(*text));

    // The title and name as the file now holds them.
    const httpfile::HttpFile* now = cached(state, action.file);
    if (now == nullptr) return effects;  // the file lies in no open collection
    const std::optional<httpfile::RequestLabel> label = now->request_label(action.index);
    const httpfile::Request* written = now->request(action.index);
    for (Tab& tab : state.tabs) {
        if (!tab.origin || tab.origin->index != action.index ||
            !files::same_path(tab.origin->file, action.file)) {
            continue;
        }
        tab.origin->label = label ? label->label : std::nullopt;
        if (written == nullptr) continue;
        // The saved copy is changed along with the edited one, so the rename does not show up as a
        // difference between them, and other unsaved edits stay.
        for (httpfile::Request* r : {&tab.request, &tab.saved}) {
            r->title = written->title;
            r->name = written->name;
        }
        // Without a pending Source edit the text can be made afresh from the request.
        if (!tab.source_edited) {
            tab.rebuild_source();
            continue;
        }
        // A pending Source edit is the user's text: only its title and name change,
        // and one that does not parse to one request stays as typed.
        const httpfile::HttpFile source = httpfile::HttpFile::from_text(tab.source);
        if (source.request_count() != 1) continue;
        httpfile::Request edited = *source.request(0);
        edited.title = written->title;
        edited.name = written->name;
        if (std::optional<std::string> updated = source.update_request(0, edited))
            tab.source = std::move(*updated);
    }
    return effects;
}

Effects handle(AppState& state, action::DuplicateRequest&& action) {
    const httpfile::HttpFile* file = cached(state, action.file);
    if (file == nullptr) return {};
    const std::optional<std::string> text = file->request_text(action.index);
    if (!text) return {};
    const httpfile::Request* original = file->request(action.index);
    // The name is preferred over the title: a request named "login" gives "login copy", which
    // unique_label then checks against the labels in the file.
    const std::string base = original->name    ? *original->name
                             : original->title ? *original->title
                                               : std::string("Request");

    // The copy starts from the request's own text, parsed as a small file, and only its title and
    // name are replaced.
    httpfile::HttpFile snippet = httpfile::HttpFile::from_text(*text);
    httpfile::Request copy = snippet.request(0) != nullptr ? *snippet.request(0) : httpfile::Request{};
    copy.title = unique_label(file->blocks, fmt::format("{} copy", base));
    // Derived from the unique title, so the copy does not simply keep the original's name.
    if (copy.name) copy.name = import_::postman::slugify(*copy.title);
    if (std::optional<std::string> updated = snippet.update_request(0, copy)) {
        snippet = httpfile::HttpFile::from_text(std::move(*updated));
    }
    const std::string copy_text = as_block(snippet.text, file->line_ending());
    // Goes in right behind the original: a copy of request 2 becomes request 3.
    std::string new_text = file->insert_request_text(action.index, copy_text);

    Effects effects{write_one(state, write_op(action.file, new_text), false)};
    // Tabs on the requests behind the original move up by one, so 3 becomes 4. This must happen
    // before the copy is opened, or its own tab would be shifted as well.
    state.shift_tab_indices(action.file, action.index + 1, +1);
    state.cache_file_text(action.file, std::move(new_text));
    state.open_request(action.file, action.index + 1);
    return effects;
}

Effects handle(AppState& state, action::DeleteRequest&& action) {
    state.dialog.reset();
    const httpfile::HttpFile* file = cached(state, action.file);
    if (file == nullptr) return {};
    std::optional<std::string> new_text = file->remove_request(action.index);
    if (!new_text) return {};
    Effects effects{write_one(state, write_op(action.file, *new_text), false)};
    // Orphans the tabs of the deleted request before the others move down. After deleting request
    // 2, the tab on 3 becomes 2; in the opposite order it would be taken for the deleted one.
    state.orphan_file_tabs(action.file, action.index);
    state.shift_tab_indices(action.file, action.index + 1, -1);
    state.cache_file_text(action.file, std::move(*new_text));
    return effects;
}

Effects handle(AppState& state, action::MoveRequest&& action) {
    // Both new texts are made from the files as cached now, so a move within one file cannot be
    // done this way.
    if (files::same_path(action.from, action.to)) return {};
    const httpfile::HttpFile* source = cached(state, action.from);
    const httpfile::HttpFile* destination = cached(state, action.to);
    if (source == nullptr || destination == nullptr) return {};
    std::optional<std::string> text = source->request_text(action.index);
    if (!text) return {};
    const std::string moved = as_block(std::move(*text), destination->line_ending());
    // The request is appended, so the old count is its index in the destination.
    const std::uint64_t count = destination->request_count();
    // Both texts are complete before any state changes, so a failure here leaves tabs and cache
    // untouched.
    std::optional<std::string> source_text = source->remove_request(action.index);
    if (!source_text) return {};
    std::string destination_text = destination->insert_request_text(std::nullopt, moved);

    // The destination first: the runtime stops at the first failed operation, so the
    // source never loses the request unless the destination holds it.
    Effects effects{action::write_files_effect(
        state.collections, {write_op(action.to, destination_text), write_op(action.from, *source_text)},
        false)};
    // Tabs on the moved request follow it to the new file with their edits. This comes before the
    // shift below, which brings the next request's tabs down to this same index.
    for (Tab& tab : state.tabs) {
        if (!tab.origin || tab.origin->index != action.index ||
            !files::same_path(tab.origin->file, action.from)) {
            continue;
        }
        tab.origin->file = action.to;
        tab.origin->index = count;
    }
    state.shift_tab_indices(action.from, action.index + 1, -1);
    state.cache_file_text(action.to, std::move(destination_text));
    state.cache_file_text(action.from, std::move(*source_text));
    return effects;
}

Effects handle(AppState& state, action::RenameFile&& action) {
    state.dialog.reset();
    const std::optional<std::string> name = action::request_file_name(action.new_name);
    if (!name) return {};
    const std::optional<fs::path> dir = files::parent(action.path);
    if (!dir) return {};
    const std::optional<fs::path> new_path = path_in(state, *dir, *name);
    // Renaming a file to its own path does nothing, rather than being refused as already existing.
    if (!new_path || files::same_path(*new_path, action.path)) return {};
    // Refused before anything moves: tabs moved onto another file's path would later
    // save into that file.
    if (known(state, *new_path)) {
        state.set_error(fmt::format("{} already exists", shown(*new_path)));
        return {};
    }

    Effects effects{write_one(state, FileOp{file_op::Rename{action.path, *new_path}}, true)};
    for (Tab& tab : state.tabs) {
        // Tabs keep their index, since the content of the file does not change.
        if (tab.origin && files::same_path(tab.origin->file, action.path)) tab.origin->file = *new_path;
    }
    if (AppCollection* owner = state.collection_containing(action.path)) {
        // Moves the cached entry to its new key without parsing the file again. The node is empty
        // if the file was not cached. The new path lies in the same folder or below it, so the
        // owner stays the same, and the check above has ruled out an entry under that key.
        if (auto entry = owner->files.extract(action.path)) {
            entry.key() = *new_path;
            owner->files.insert(std::move(entry));
        }
    }
    return effects;
}

Effects handle(AppState& state, action::DeleteFile&& action) {
    state.dialog.reset();
    Effects effects{write_one(state, FileOp{file_op::Delete{action.path}}, true)};
    // Tabs of the file are orphaned, not closed, so their content is still there to save.
    state.orphan_file_tabs(action.path, std::nullopt);
    if (AppCollection* owner = state.collection_containing(action.path)) owner->files.erase(action.path);
    return effects;
}

Effects handle(AppState& state, action::DuplicateFile&& action) {
    const httpfile::HttpFile* file = cached(state, action.path);
    if (file == nullptr) return {};
    // A copy, since it goes both into the write and into a second cache entry.
    std::string text = file->text;

    const fs::path name = action.path.filename();
    const std::string stem = text::to_utf8_lossy(name.stem().native());
    std::string extension = text::to_utf8_lossy(name.extension().native());
    // The dot is dropped here because the name pattern below puts it back; a file without an
    // extension gets "http".
    if (extension.starts_with('.')) extension.erase(0, 1);
    if (extension.empty()) extension = "http";
    const fs::path parent = files::parent(action.path).value_or(fs::path());

    fs::path target = parent / action::copy_file_name(stem, extension);
    // Tries numbered names until one is not in the cache: for "users.http", "users copy 2.http",
    // then "users copy 3.http".
    for (std::uint64_t n = 2; cached(state, target) != nullptr; ++n) {
        target = parent / fmt::format("{} copy {}.{}", stem, n, extension);
    }
    Effects effects{write_one(state, write_op(target, text), true)};
    // Caching the copy at once lets the next duplicate see that this name is taken, even before
    // the rescan. No tab is opened for it.
    state.cache_file_text(target, std::move(text));
    return effects;
}

}  // namespace tavelin::app::reducer
