#pragma once

// The user's settings: the record read at start, each change from the settings window,
// and the CA file picked in a dialog. Every change but the first load is saved whole.

#include "app/reducer/effects.hpp"

namespace tavelin::app::reducer {

Effects handle(AppState& state, action::SettingsLoaded&& action);
Effects handle(AppState& state, action::SettingsChanged&& action);
Effects handle(AppState& state, action::PickCaFile&& action);
Effects handle(AppState& state, action::CaFilePicked&& action);

}  // namespace tavelin::app::reducer
