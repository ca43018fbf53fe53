// A tab following its file after the file changed on disk or was rewritten by the
// program.

#include "app/model/state.hpp"

namespace tavelin::app {

void AppState::reload_tab_from_file(TabId id, const std::filesystem::path& path) {
    Tab* tab = find_tab(id);
    if (tab == nullptr || !tab->origin) return;
    const httpfile::HttpFile* file = AppCollection::file(collections, path);
    std::optional<std::size_t> found;
    if (file != nullptr) found = file->resolve_request({path, tab->origin->index, tab->origin->label});
    const httpfile::Request* request = found ? file->request(*found) : nullptr;
    std::optional<std::string> text = found ? file->request_text(*found) : std::nullopt;
    std::optional<httpfile::RequestLabel> label = found ? file->request_label(*found) : std::nullopt;
    if (request == nullptr || !text || !label) {
        // The content stays: the request may come back with the next change of the file.
        tab->orphaned = true;
        return;
    }
    tab->params = params::parse(request->url);
    tab->request = *request;
    tab->saved = *request;
    tab->source = *text;
    tab->saved_source = std::move(*text);
    tab->source_edited = false;
    tab->source_error.reset();
    tab->orphaned = false;
    tab->origin->label = std::move(label->label);
    tab->origin->index = *found;
}

}  // namespace tavelin::app
