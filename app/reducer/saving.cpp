/*
 * Both saves run the same course: refuse early with an error in the state, build the whole new
 * file text from the cached file, return it as a write, then read the request back through
 * saved_request and copy it into the tab. Save finds the existing block through the tab's origin,
 * while Save As appends a block and makes it the origin. The cache takes the new text before the
 * write effect is carried out, so a following save builds on it.
 */
#include "app/reducer/saving.hpp"

#include <fmt/format.h>

#include "app/model/file_commands.hpp"
#include "core/httpfile/writer.hpp"
#include "core/params/params.hpp"
#include "core/text/utf8.hpp"
#include "core/text/whitespace.hpp"

namespace tavelin::app::action {

namespace {

// Lossy, so fit for messages only; lookups and writes use the path itself.
std::string shown(const std::filesystem::path& path) {
    return text::to_utf8_lossy(path.native());
}

}  // namespace

std::optional<SavedRequest> saved_request(const httpfile::HttpFile& file, std::uint64_t index) {
    const httpfile::Request* request = file.request(index);
    if (request == nullptr) return std::nullopt;
    std::optional<std::string> source = file.request_text(index);
    if (!source) return std::nullopt;
    // A name wins over a title even when it is an empty string, since only its presence is tested.
    std::optional<std::string> label = request->name ? request->name : request->title;
    return SavedRequest{*request, std::move(*source), std::move(label)};
}

reducer::Effects save_tab(AppState& state, TabId id) {
    Tab* tab = state.find_tab(id);
    if (tab == nullptr) return {};
    if (tab->source_error) {
        state.set_error(fmt::format("Cannot save: {}", *tab->source_error));
        return {};
    }
    // The tab stays unchanged, still without an origin.
    if (!tab->origin) return {effect::ChooseSaveAsPath{id}};
    const std::filesystem::path file_path = tab->origin->file;

    const httpfile::HttpFile* file = AppCollection::file(state.collections, file_path);
    if (file == nullptr) {
        state.set_error(fmt::format("{} is not loaded", shown(file_path)));
        return {};
    }
    // The stored index may be out of date, so the label goes along with it. If a tab opened at
    // index 2 resolves to 3, block 3 is rewritten and the origin's index becomes 3 below.
    const std::optional<std::size_t> found =
        file->resolve_request(httpfile::RequestRef{file_path, tab->origin->index, tab->origin->label});
    if (!found) {
        state.set_error("The request is no longer in its file; use Save As");
        return {};
    }
    const std::size_t index = *found;
    std::optional<std::string> new_text = tab->source_edited ? file->replace_request_text(index, tab->source)
                                                             : file->update_request(index, tab->request);
    // Without a new text nothing has been touched yet: the tab keeps its edits and its unsaved
    // state.
    if (!new_text) return {};

    reducer::Effects effects;
    // Compared before the cache is updated, because `file` points to the cached entry. An equal
    // text yields no write at all.
    if (*new_text != file->text) {
        // The effect gets a copy, since the next line moves the text into the cache.
        effects.push_back(effect::WriteFiles{{FileOp{file_op::Write{file_path, *new_text}}}, std::nullopt});
        state.cache_file_text(file_path, std::move(*new_text));
    }

    // Refreshed from the cache whether or not anything was written: the tab shows the
    // file's own form of the request and counts as clean.
    if (const httpfile::HttpFile* cached = AppCollection::file(state.collections, file_path)) {
        if (std::optional<SavedRequest> saved = saved_request(*cached, index)) {
            // Copied first and moved second; the other order would store a moved-from request as
            // the saved one.
            tab->saved = saved->request;
            tab->request = std::move(saved->request);
            tab->saved_source = saved->source;
            tab->source = std::move(saved->source);
            tab->source_edited = false;
            tab->params = params::parse(tab->request.url);
            tab->origin->label = std::move(saved->label);
            tab->origin->index = index;
        }
    }
    tab->orphaned = false;
    return effects;
}

reducer::Effects save_tab_as(AppState& state, TabId id, const std::filesystem::path& path,
                             std::optional<std::string> existing, bool unreadable) {
    Tab* tab = state.find_tab(id);
    if (tab == nullptr) return {};
    // A file that is there but cannot be read would otherwise be taken for a new one
    // and replaced by the one request.
    if (unreadable) {
        state.set_error(fmt::format("Cannot save into {}: it cannot be read as UTF-8 text", shown(path)));
        return {};
    }
    // As for Save: a Source edit that could not become a request is never written.
    if (tab->source_error) {
        state.set_error(fmt::format("Cannot save: {}", *tab->source_error));
        return {};
    }

    // The cached text when there is one: the dialog's reading may be older.
    std::optional<httpfile::HttpFile> read;
    const httpfile::HttpFile* current = AppCollection::file(state.collections, path);
    // A missing text is parsed as an empty file, giving a count of 0. `read` owns the parsed file
    // for as long as `current` points to it.
    if (current == nullptr) {
        current = &read.emplace(httpfile::HttpFile::from_text(existing.value_or(std::string())));
    }
    // Taken before the insertion, the count is also the added request's index: a file holding
    // requests 0 and 1 gets the new one at 2.
    const std::size_t count = current->request_count();
    // The file's own line ending, so that a CRLF file stays CRLF; "\n" for a new file.
    const std::string le(current->line_ending());

    std::string added = tab->source_edited && !text::is_blank(tab->source)
                            ? tab->source
                            : httpfile::writer::write_request(tab->request, le);
    // The separator is needed only after an earlier request, and a text that brings its own gets
    // no second one.
    if (count >= 1 && !added.starts_with("###")) added.insert(0, "###" + le);
    std::string new_text = current->insert_request_text(std::nullopt, added);

    reducer::Effects effects{
        write_files_effect(state.collections, {FileOp{file_op::Write{path, new_text}}}, true)};

    httpfile::HttpFile written = httpfile::HttpFile::from_text(std::move(new_text));
    // Must come before `written` is moved into the collection below; the result holds its own
    // copies.
    std::optional<SavedRequest> saved = saved_request(written, count);
    if (AppCollection* owner = state.collection_containing(path)) {
        owner->files.insert_or_assign(path, std::move(written));
    }
    if (saved) {
        tab->request = saved->request;
        tab->saved = std::move(saved->request);
        tab->source = saved->source;
        tab->saved_source = std::move(saved->source);
        tab->source_edited = false;
        tab->origin = TabOrigin{path, count, std::move(saved->label)};
        tab->orphaned = false;
    }
    return effects;
}

}  // namespace tavelin::app::action

namespace tavelin::app::reducer {

Effects handle(AppState& state, action::Save&& action) {
    return action::save_tab(state, action.tab);
}

Effects handle(AppState& state, action::SaveAs&& action) {
    return action::save_tab_as(state, action.tab, action.path, std::move(action.existing), action.unreadable);
}

}  // namespace tavelin::app::reducer
