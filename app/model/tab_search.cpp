#include <string>
#include <string_view>

#include "app/model/tab.hpp"
#include "core/text/case.hpp"

namespace tavelin::app {

namespace {

const TextLines* shown_text(const Tab& tab) {
    if (!tab.response || !tab.response->prepared) return nullptr;
    const PreparedBody& body = *tab.response->prepared;
    if (body.pretty && tab.body_view == BodyView::Pretty) return &*body.pretty;
    return &body.raw;
}

}  // namespace

void Tab::update_search() {
    search.matches.clear();
    const std::string needle = text::lowercase(search.query);
    if (needle.empty()) return;
    const TextLines* lines = shown_text(*this);
    if (lines == nullptr) return;
    if (lines->view().empty() || lines->line_count() == 0) {
        search.current = 0;
        return;
    }
    std::string lowered;
    for (std::size_t index = 0; index < lines->line_count(); ++index) {
        const std::string_view line = lines->line(index);
        // Offsets found in the lowered line must be offsets in the line itself; a line
        // where lowering changes some character's length (such as "İ") is not searched.
        if (!text::lowercase_into(line, lowered)) continue;
        for (std::size_t found = lowered.find(needle); found != std::string::npos;
             found = lowered.find(needle, found + needle.size())) {
            search.matches.push_back({index, found, found + needle.size()});
            if (search.matches.size() == max_search_matches) break;
        }
        if (search.matches.size() == max_search_matches) break;
    }
    if (search.current >= search.matches.size()) search.current = 0;
}

}  // namespace tavelin::app
