/*
 * The handlers share the tab's search state. A new query rebuilds the matches and starts at the
 * first, and a step moves `current` around them. Both leave the line to show in `scroll_to`, which
 * stays set until ScrolledTo clears it.
 */
#include "app/reducer/search.hpp"

#include <cstdint>
#include <utility>

namespace tavelin::app::reducer {

Effects handle(AppState& state, action::SearchOpen&& action) {
    Tab* tab = state.find_tab(action.tab);
    if (tab == nullptr) return {};
    tab->search.open = action.open;
    if (action.open) tab->response_section = ResponseTab::Body;
    return {};
}

Effects handle(AppState& state, action::SearchQuery&& action) {
    Tab* tab = state.find_tab(action.tab);
    if (tab == nullptr) return {};
    tab->search.query = std::move(action.query);
    tab->search.current = 0;
    tab->update_search();
    // Cleared first, so a query without matches leaves no target from the previous one.
    tab->search.scroll_to.reset();
    if (!tab->search.matches.empty()) tab->search.scroll_to = tab->search.matches.front().line;
    return {};
}

Effects handle(AppState& state, action::SearchStep&& action) {
    Tab* tab = state.find_tab(action.tab);
    if (tab == nullptr) return {};
    TabSearch& search = tab->search;
    const auto count = static_cast<std::int64_t>(search.matches.size());
    if (count == 0) return {};
    // Euclidean: -1 from the first match is the last. `current` may be stale (the matches
    // were emptied and refilled meanwhile), hence the first remainder.
    const auto from = static_cast<std::int64_t>(search.current % static_cast<std::uint64_t>(count));
    // Reducing the step first keeps the sum from overflowing. With 5 matches, -1 from 0 gives -1,
    // corrected to 4 below; 7 from 4 gives 6 % 5 = 1.
    std::int64_t next = (from + action.step % count) % count;
    if (next < 0) next += count;
    search.current = static_cast<std::uint64_t>(next);
    search.scroll_to = search.matches[search.current].line;
    return {};
}

Effects handle(AppState& state, action::ScrolledTo&& action) {
    Tab* tab = state.find_tab(action.tab);
    if (tab == nullptr) return {};
    tab->search.scroll_to.reset();
    return {};
}

}  // namespace tavelin::app::reducer
