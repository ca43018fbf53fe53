#pragma once

// A collection's environments as loaded from disk, and the choice among them.

#include "app/reducer/effects.hpp"

namespace tavelin::app::reducer {

Effects handle(AppState& state, action::EnvironmentsLoaded&& action);
Effects handle(AppState& state, action::SelectEnv&& action);

}  // namespace tavelin::app::reducer
