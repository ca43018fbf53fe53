// Field edits of a tab's request. Field edits win over the Source section: each one
// drops a pending Source edit and rebuilds the text from the request.

#include "app/model/state.hpp"
#include "core/import/postman/import.hpp"

namespace tavelin::app {

namespace {

template <class Change>
void edit(AppState& state, TabId id, Change&& change) {
    Tab* tab = state.find_tab(id);
    if (tab == nullptr) return;
    change(tab->request);
    tab->params = params::parse(tab->request.url);
    tab->reset_source();
}

}  // namespace

void AppState::set_request_title(TabId id, std::string_view title) {
    edit(*this, id, [&](httpfile::Request& r) {
        if (title.empty()) {
            r.title.reset();
            // A named request's name follows its title; an unnamed one stays unnamed.
            r.name.reset();
            return;
        }
        r.title.emplace(title);
        if (r.name) r.name = import_::postman::slugify(title);
    });
}

void AppState::set_request_method(TabId id, httpfile::Method method) {
    edit(*this, id, [&](httpfile::Request& r) { r.method = std::move(method); });
}

void AppState::replace_request(TabId id, httpfile::Request request) {
    edit(*this, id, [&](httpfile::Request& r) { r = std::move(request); });
}

void AppState::set_request_url(TabId id, std::string url) {
    edit(*this, id, [&](httpfile::Request& r) { r.url = std::move(url); });
}

void AppState::set_request_headers(TabId id, std::vector<httpfile::Header> headers) {
    edit(*this, id, [&](httpfile::Request& r) { r.headers = std::move(headers); });
}

void AppState::set_request_body(TabId id, httpfile::Body body) {
    edit(*this, id, [&](httpfile::Request& r) { r.body = std::move(body); });
}

void AppState::set_request_auth(TabId id, const folder::RequestAuth& auth) {
    edit(*this, id, [&](httpfile::Request& r) { folder::set_request_auth(r, auth); });
}

void AppState::set_no_redirect(TabId id, bool no_redirect) {
    edit(*this, id, [&](httpfile::Request& r) { r.directives.no_redirect = no_redirect; });
}

void AppState::set_body_file(TabId id, std::string path, bool substitute) {
    edit(*this, id, [&](httpfile::Request& r) {
        r.body = httpfile::body::FileRef{std::move(path), substitute};
    });
}

}  // namespace tavelin::app
