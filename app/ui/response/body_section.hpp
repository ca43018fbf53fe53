#pragma once

// The Body section of the response viewer: "Preparing the body…", a picture, "No body.", or
// the toolbar (Pretty/Raw, notes, the find bar) above the body's text rows.

#include <string>
#include <vector>

#include "app/model/action.hpp"
#include "app/model/state.hpp"
#include "app/model/tab.hpp"
#include "app/ui/show.hpp"

namespace tavelin::app::ui::response {

// The state only tells whether a dialog or quick open is open: Escape is theirs then.
void body_section(Frame& frame, const AppState& state, const Tab& tab, std::vector<Action>& actions);

// The toolbar row above the text rows.
void body_view(Frame& frame, const Tab& tab, const PreparedBody& body, bool escape_is_ours,
               std::vector<Action>& actions);

// "bytes://response-{tab}-{seq}": a new response of the same tab is a new picture.
std::string image_uri(TabId tab, std::uint64_t seq);

}  // namespace tavelin::app::ui::response
