#pragma once

// Opening, closing, activating and rescanning collections. A collection joins the state
// only when its scan arrives (collection_loaded.hpp); until then a second open of it
// asks for the scan again.

#include "app/reducer/effects.hpp"

namespace tavelin::app::reducer {

Effects handle(AppState& state, action::PickCollection&& action);
Effects handle(AppState& state, action::OpenCollection&& action);
Effects handle(AppState& state, action::CloseCollection&& action);
Effects handle(AppState& state, action::SetActiveCollection&& action);
Effects handle(AppState& state, action::Rescan&& action);

}  // namespace tavelin::app::reducer
