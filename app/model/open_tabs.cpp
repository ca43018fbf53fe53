// Opening, focusing and closing tabs.

#include <algorithm>

#include "app/model/state.hpp"
#include "core/httpfile/writer.hpp"

namespace tavelin::app {

// Raises the counter before using it, and closing a tab does not lower it, so a closed tab's id is
// not handed out again. The new tab goes last and becomes the active one.
TabId AppState::open_tab(httpfile::Request request, std::optional<TabOrigin> origin, std::string source) {
    const TabId id = ++next_tab_id;
    // Has to run before `request` is moved into the tab. A request without a URL keeps its empty
    // source.
    if (source.empty() && !request.url.empty()) source = httpfile::writer::write_request(request, "\n");
    tabs.push_back(Tab::new_(id, std::move(request), std::move(origin), std::move(source)));
    active_tab = id;
    return id;
}

// A request that already has a tab is only focused: that tab's content and the active collection
// stay as they are. Otherwise the file must be cached and hold the request and its text, or
// nothing changes.
void AppState::open_request(const std::filesystem::path& file, std::uint64_t index) {
    const auto shown = std::ranges::find_if(tabs, [&](const Tab& t) {
        return t.origin && t.origin->index == index && files::same_path(t.origin->file, file);
    });
    if (shown != tabs.end()) {
        active_tab = shown->id;
        return;
    }
    const httpfile::HttpFile* cached = AppCollection::file(collections, file);
    if (cached == nullptr) return;
    const httpfile::Request* request = cached->request(index);
    if (request == nullptr) return;
    std::optional<std::string> text = cached->request_text(index);
    if (!text) return;
    std::optional<std::string> label = request->name ? request->name : request->title;
    const AppCollection* owner = collection_containing(file);
    // A file outside every open collection clears the active collection instead of leaving the
    // previous one selected.
    active_collection = owner != nullptr ? std::optional(owner->root) : std::nullopt;
    open_tab(*request, TabOrigin{file, index, std::move(label)}, std::move(*text));
}

void AppState::close_tab(TabId id) {
    const auto it = std::ranges::find(tabs, id, &Tab::id);
    if (it == tabs.end()) return;
    // Taken now because erase() invalidates the iterator.
    const auto position = static_cast<std::size_t>(it - tabs.begin());
    // Nothing is recorded for a send cut short: its history entry goes with it.
    if (it->in_flight) it->in_flight->cancel.cancel();
    tabs.erase(it);
    if (active_tab != id) return;
    if (tabs.empty()) {
        active_tab.reset();
    } else {
        // The right neighbour has moved into the freed position; after closing the last tab, the
        // new last one is taken. With tabs A, B, C, closing B activates C, and closing C gives
        // min(2, 1) = 1, which is B.
        active_tab = tabs[std::min(position, tabs.size() - 1)].id;
    }
}

}  // namespace tavelin::app
