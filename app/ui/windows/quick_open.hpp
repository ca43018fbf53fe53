#pragma once

// Quick open, in the frame's steps: what runs before its window (the check for an open
// collection, the ranking, the keys), the window's contents, and the working copy that the frame
// compares with the state afterwards.

#include <vector>

#include "app/model/action.hpp"
#include "app/model/state.hpp"
#include "app/ui/show.hpp"
#include "app/ui/windows/quick_open_rank.hpp"

namespace tavelin::app::ui::windows {

// One frame's quick open, made by the frame from the state and dropped at the frame's end.
struct QuickOpenPass {
    QuickOpen edited;          // the working copy: query and selected
    bool closed = false;       // the body already appended QuickOpen(none): nothing more is compared
    QuickOpenRanking ranking;  // ranked once, before the window, for the keys and the rows
    bool arrow = false;        // an arrow key moved the selection: it is scrolled into view
};

// Before the window. False when the window is not drawn this frame (no collection open, or a key
// that closed it); whatever that appends is appended here.
bool quick_open_prepare(Frame& frame, const AppState& state, QuickOpenPass& pass,
                        std::vector<Action>& actions);

// The window's contents, inside the window the frame placed: the query field ("quick-open") and
// the rows ("quick-open-row-{n}").
void quick_open_window(Frame& frame, const AppState& state, QuickOpenPass& pass,
                       std::vector<Action>& actions);

// The rows, or "No matching requests"; `selected` is highlighted.
void quick_open_rows(Frame& frame, const QuickOpenRanking& ranking, std::size_t selected,
                     bool scroll_to_selected, QuickOpenPass& pass, std::vector<Action>& actions);

}  // namespace tavelin::app::ui::windows
