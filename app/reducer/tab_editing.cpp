#include "app/reducer/tab_editing.hpp"

#include <fmt/format.h>

#include "core/files/path_compare.hpp"
#include "core/import/curl/import.hpp"

namespace tavelin::app::reducer {

namespace {

namespace curl = import_::curl;

// The path a picked body file is stored as: "./" and the part below the base folder
// when it lies there, so the request keeps working when its folder moves; else as
// picked. An empty base (no file, no collection, no working folder) relates to
// nothing, and taking it as a root would turn every absolute path into a relative one.
std::string body_file_path(const std::filesystem::path& picked, const std::filesystem::path& base) {
    if (!base.empty()) {
        if (const std::optional<std::filesystem::path> below = files::relative(picked, base)) {
            return (std::filesystem::path(".") / *below).string();
        }
    }
    return picked.string();
}

}  // namespace

Effects handle(AppState& state, action::SetMethod&& action) {
    state.set_request_method(action.tab, std::move(action.method));
    return {};
}

Effects handle(AppState& state, action::UrlEdited&& action) {
    if (!curl::looks_like_curl(action.text)) {
        state.set_request_url(action.tab, std::move(action.text));
        return {};
    }
    std::expected<httpfile::Request, curl::CurlImportError> imported = curl::from_command(action.text);
    if (!imported) {
        if (state.find_tab(action.tab) == nullptr) return {};
        state.set_error(fmt::format("Could not import curl command: {}", imported.error().message()));
        // The field keeps what was typed, so the command can be mended.
        state.set_request_url(action.tab, std::move(action.text));
        return {};
    }
    if (const Tab* tab = state.find_tab(action.tab)) {
        imported->name = tab->request.name;
        imported->title = tab->request.title;
        state.replace_request(action.tab, std::move(*imported));
    }
    state.set_info("Imported the curl command");
    return {};
}

Effects handle(AppState& state, action::ParamsEdited&& action) {
    Tab* tab = state.find_tab(action.tab);
    if (tab == nullptr) return {};
    tab->request.url = params::set_query(tab->request.url, action.params);
    // The rows as given, empty ones included, so the row being typed stays in the editor.
    tab->params = std::move(action.params);
    tab->reset_source();
    return {};
}

Effects handle(AppState& state, action::HeadersEdited&& action) {
    state.set_request_headers(action.tab, std::move(action.headers));
    return {};
}

Effects handle(AppState& state, action::BodyEdited&& action) {
    state.set_request_body(action.tab, std::move(action.body));
    return {};
}

Effects handle(AppState& state, action::AuthEdited&& action) {
    state.set_request_auth(action.tab, action.auth);
    return {};
}

Effects handle(AppState& state, action::SourceEdited&& action) {
    Tab* tab = state.find_tab(action.tab);
    if (tab == nullptr) return {};
    tab->source = std::move(action.text);
    tab->source_edited = true;
    const httpfile::HttpFile parsed = httpfile::HttpFile::from_text(tab->source);
    const std::size_t count = parsed.request_count();
    if (count == 0) {
        tab->source_error = "No request line found";
        return {};
    }
    if (count > 1) {
        tab->source_error = fmt::format("The source must contain exactly one request (found {})", count);
        return {};
    }
    // The position in the file stays the tab's own: saving must still find the right block.
    httpfile::Request request = *parsed.request(0);
    request.source = tab->request.source;
    tab->request = std::move(request);
    tab->params = params::parse(tab->request.url);
    tab->source_error.reset();
    return {};
}

Effects handle(AppState& state, action::SetRequestTab&& action) {
    if (Tab* tab = state.find_tab(action.tab)) tab->request_section = action.section;
    return {};
}

Effects handle(AppState& state, action::SetResponseTab&& action) {
    if (Tab* tab = state.find_tab(action.tab)) tab->response_section = action.section;
    return {};
}

Effects handle(AppState& state, action::SetBodyView&& action) {
    if (Tab* tab = state.find_tab(action.tab)) {
        tab->body_view = action.view;
        tab->update_search();
    }
    return {};
}

Effects handle(AppState& state, action::SetNoRedirect&& action) {
    state.set_no_redirect(action.tab, action.no_redirect);
    return {};
}

Effects handle(AppState&, action::PickBodyFile&& action) {
    return {effect::ChooseBodyFile{action.tab}};
}

Effects handle(AppState& state, action::BodyFilePicked&& action) {
    const Tab* tab = state.find_tab(action.tab);
    if (tab == nullptr) return {};
    const auto* current = std::get_if<httpfile::body::FileRef>(&tab->request.body);
    const bool substitute = current != nullptr && current->substitute;
    std::string path = body_file_path(action.path, state.tab_base_dir(*tab));
    state.set_body_file(action.tab, std::move(path), substitute);
    return {};
}

}  // namespace tavelin::app::reducer
