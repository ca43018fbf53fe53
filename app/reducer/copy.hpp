#pragma once

// Copying a tab's request to the clipboard: as the curl command that sends it, or as
// request-file text.

#include "app/reducer/effects.hpp"

namespace tavelin::app::reducer {

Effects handle(AppState& state, action::CopyAsCurl&& action);
Effects handle(AppState& state, action::CopyAsHttp&& action);

}  // namespace tavelin::app::reducer
