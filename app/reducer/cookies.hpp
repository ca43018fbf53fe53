#pragma once

// The cookies window's commands, on the jar of the current collection (or of the
// requests outside every collection when none is open).

#include "app/reducer/effects.hpp"

namespace tavelin::app::reducer {

Effects handle(AppState& state, action::ClearCookies&& action);
Effects handle(AppState& state, action::DeleteCookie&& action);

}  // namespace tavelin::app::reducer
