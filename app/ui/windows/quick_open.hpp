#pragma once

// The quick-open window: while it is open, every frame ranks the requests of the open
// collections against the query, takes its keys (Escape, Enter, the arrows) before anything
// else can see them, draws the query field and the best rows, and reports a changed query or
// selection as a new QuickOpen.

#include <vector>

#include "app/model/action.hpp"
#include "app/model/state.hpp"
#include "app/ui/show.hpp"
#include "app/ui/windows/quick_open_rank.hpp"

namespace tavelin::app::ui::windows {

inline constexpr const char* quick_open_title = "Open request";

// Every step of one frame: the check for an open collection, the ranking, the keys, the window
// (placed at the top centre) and the final QuickOpen. Nothing while quick open is closed.
void quick_open(Frame& frame, const AppState& state, std::vector<Action>& actions);

// The window's contents: the query field ("quick-open") and the rows ("quick-open-row-{n}").
// `edited` is the working copy; `scroll_to_selected` after an arrow key.
void quick_open_window(Frame& frame, const QuickOpenRanking& ranking, QuickOpen& edited,
                       bool scroll_to_selected, std::vector<Action>& actions);

// The rows, or "No matching requests".
void quick_open_rows(Frame& frame, const QuickOpenRanking& ranking, bool scroll_to_selected,
                     std::vector<Action>& actions);

}  // namespace tavelin::app::ui::windows
