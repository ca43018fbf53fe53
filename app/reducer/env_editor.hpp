#pragma once

// The environment editor window: opened on the current collection, replaced whole by
// each edit, saved by writing the files that changed, closed without asking.

#include "app/reducer/effects.hpp"

namespace tavelin::app::reducer {

Effects handle(AppState& state, action::OpenEnvEditor&& action);
Effects handle(AppState& state, action::EnvEditorChanged&& action);
Effects handle(AppState& state, action::EnvEditorSave&& action);
Effects handle(AppState& state, action::EnvEditorClose&& action);

}  // namespace tavelin::app::reducer
