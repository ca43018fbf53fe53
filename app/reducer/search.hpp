#pragma once

// The response body's find bar: opening it, typing the query, stepping through the
// matches and the body view's answer once it has scrolled. None returns an effect, and
// each does nothing when its tab is gone.

#include "app/reducer/effects.hpp"

namespace tavelin::app::reducer {

Effects handle(AppState& state, action::SearchOpen&& action);
Effects handle(AppState& state, action::SearchQuery&& action);
Effects handle(AppState& state, action::SearchStep&& action);
Effects handle(AppState& state, action::ScrolledTo&& action);

}  // namespace tavelin::app::reducer
