#pragma once

// The find bar of the body view: the query field, the match count, Prev, Next and "×".
// The field takes the keyboard focus once when the bar opens and again after Enter or
// Shift+Enter stepped through the matches; Escape pressed anywhere closes the bar, unless a
// dialog or quick open (drawn later in the frame) is open and the key is theirs.
//
// Threading: the UI thread, inside a frame.

#include <string>
#include <unordered_map>
#include <vector>

#include "app/model/action.hpp"
#include "app/model/tab.hpp"
#include "app/ui/show.hpp"
#include "app/ui/toolkit/toolkit.hpp"

namespace tavelin::app::ui::response {

void find_bar(Frame& frame, const Tab& tab, bool escape_is_ours, std::vector<Action>& actions);

// Whether each tab's bar was open when its response area was last drawn. The bar opens when that
// changes, not each time it is drawn again after a send, a tab switch or the Headers section.
class FindBarMemory : public toolkit::WidgetMemory {
  public:
    bool was_open(TabId tab) const;
    void saw(const Tab& tab) { open_[tab.id] = tab.search.open; }

  private:
    std::unordered_map<TabId, bool> open_;
};

// "{}/{}" with matches, "no matches" for a query without, nothing for an empty query.
std::string match_count_text(const TabSearch& search);

}  // namespace tavelin::app::ui::response
