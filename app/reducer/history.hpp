#pragma once

// The history kept in memory: loaded at start, restored into a new tab, cleared.

#include "app/reducer/effects.hpp"

namespace tavelin::app::reducer {

Effects handle(AppState& state, action::HistoryLoaded&& action);
Effects handle(AppState& state, action::RestoreHistory&& action);
Effects handle(AppState& state, action::ClearHistory&& action);

}  // namespace tavelin::app::reducer
