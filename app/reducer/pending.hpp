#pragma once

// Kinds whose handling is not written yet: each does nothing. A kind moves from here to
// the file of its feature when its handler is written.

#include "app/reducer/effects.hpp"

namespace tavelin::app::reducer {

Effects handle(AppState& state, action::FileChangedOnDisk&& action);
Effects handle(AppState& state, action::ResolveConflict&& action);
Effects handle(AppState& state, action::EditFolderAuth&& action);
Effects handle(AppState& state, action::SetFolderAuth&& action);
Effects handle(AppState& state, action::ConsolidateAuth&& action);
Effects handle(AppState& state, action::ApplyConsolidateAuth&& action);

}  // namespace tavelin::app::reducer
