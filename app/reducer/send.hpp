#pragma once

// Sending a tab's request: preparation, the collection's cookies, the tab put in flight
// with a new sequence number and cancel token, and the effect that starts the transfer.

#include "app/reducer/effects.hpp"

namespace tavelin::app::action {

// Nothing for a missing tab or one already in flight. A source that does not parse and a
// request that cannot be prepared leave their message on the tab and send nothing.
reducer::Effects send_tab(AppState& state, TabId tab);

}  // namespace tavelin::app::action

namespace tavelin::app::reducer {

Effects handle(AppState& state, action::Send&& action);

}  // namespace tavelin::app::reducer
