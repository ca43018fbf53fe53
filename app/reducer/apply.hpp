#pragma once

// The reducer: the one operation that changes the application state.

#include "app/reducer/effects.hpp"

namespace tavelin::app::action {

// Applies one action and returns the effects to carry out, in order. Never fails, never
// blocks, does no input or output besides reading the body file of a "<@" request that it
// prepares; the clocks and the current folder come from `state.surroundings`.
reducer::Effects apply(AppState& state, Action&& action);

}  // namespace tavelin::app::action
