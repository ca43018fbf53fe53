#include "app/reducer/tabs.hpp"

#include "app/reducer/apply.hpp"
#include "core/text/whitespace.hpp"

namespace tavelin::app::reducer {

namespace {

bool is_dirty(const AppState& state, TabId id) {
    const Tab* tab = state.find_tab(id);
    return tab != nullptr && tab->is_dirty();
}

// The index of the tab's request in its cached file, when the tab is clean and the
// request can still be found there: only then can a rename go to the file.
std::optional<std::uint64_t> request_in_file(const AppState& state, const Tab& tab) {
    if (tab.is_dirty() || !tab.origin) return std::nullopt;
    const httpfile::HttpFile* file = AppCollection::file(state.collections, tab.origin->file);
    if (file == nullptr) return std::nullopt;
    return file->resolve_request(
        httpfile::RequestRef{tab.origin->file, tab.origin->index, tab.origin->label});
}

}  // namespace

Effects handle(AppState& state, action::NewTab&&) {
    state.open_tab(httpfile::Request{}, std::nullopt, std::string());
    state.focus_url = true;
    return {};
}

Effects handle(AppState& state, action::CloseTab&& action) {
    if (is_dirty(state, action.tab)) {
        state.dialog = dialog::ConfirmCloseTab{action.tab};
        return {};
    }
    state.close_tab(action.tab);
    return {};
}

Effects handle(AppState& state, action::DiscardAndCloseTab&& action) {
    state.dialog.reset();
    state.close_tab(action.tab);
    return {};
}

Effects handle(AppState& state, action::CloseTabs&& action) {
    std::vector<TabId> kept;
    for (const TabId id : action.tabs) {
        if (is_dirty(state, id)) {
            kept.push_back(id);
        } else {
            state.close_tab(id);
        }
    }
    if (!kept.empty()) state.dialog = dialog::ConfirmCloseTabs{std::move(kept)};
    return {};
}

Effects handle(AppState& state, action::DiscardAndCloseTabs&& action) {
    state.dialog.reset();
    for (const TabId id : action.tabs) state.close_tab(id);
    return {};
}

Effects handle(AppState& state, action::RenameTab&& rename) {
    state.dialog.reset();
    const Tab* tab = state.find_tab(rename.tab);
    if (tab == nullptr) return {};
    if (const std::optional<std::uint64_t> index = request_in_file(state, *tab)) {
        // The title goes to the file as typed; the file command does its own trimming.
        return app::action::apply(
            state, app::action::RenameRequest{tab->origin->file, *index, std::move(rename.title)});
    }
    state.set_request_title(rename.tab, text::trim(rename.title));
    return {};
}

Effects handle(AppState& state, action::SelectTab&& action) {
    const Tab* tab = state.find_tab(action.tab);
    if (tab == nullptr) return {};
    state.active_tab = action.tab;
    if (tab->origin) {
        if (const AppCollection* owner = state.collection_containing(tab->origin->file)) {
            state.active_collection = owner->root;
        }
    }
    return {};
}

Effects handle(AppState& state, action::OpenRequest&& action) {
    state.open_request(action.file, action.index);
    return {};
}

Effects handle(AppState& state, action::NewTabFromHttp&& action) {
    const httpfile::HttpFile file = httpfile::HttpFile::from_text(std::move(action.text));
    const httpfile::Request* request = file.request(0);
    if (request == nullptr) {
        state.set_error("No request in that text");
        return {};
    }
    state.open_tab(*request, std::nullopt, file.request_text(0).value_or(std::string()));
    return {};
}

Effects handle(AppState& state, action::Cancel&& action) {
    Tab* tab = state.find_tab(action.tab);
    if (tab == nullptr || !tab->in_flight) return {};
    // The pending history entry goes with the in-flight record: a cancelled send is
    // never recorded, and its late result finds nothing in flight.
    const InFlight in_flight = std::move(*tab->in_flight);
    tab->in_flight.reset();
    in_flight.cancel.cancel();
    tab->error = "Cancelled";
    return {};
}

}  // namespace tavelin::app::reducer
