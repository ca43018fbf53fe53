#pragma once

// Tab commands: opening, selecting, renaming and closing tabs (with the confirmation
// of unsaved edits), and cancelling a tab's send.

#include "app/reducer/effects.hpp"

namespace tavelin::app::reducer {

Effects handle(AppState& state, action::NewTab&& action);
Effects handle(AppState& state, action::CloseTab&& action);
Effects handle(AppState& state, action::DiscardAndCloseTab&& action);
Effects handle(AppState& state, action::CloseTabs&& action);
Effects handle(AppState& state, action::DiscardAndCloseTabs&& action);
Effects handle(AppState& state, action::RenameTab&& action);
Effects handle(AppState& state, action::SelectTab&& action);
Effects handle(AppState& state, action::OpenRequest&& action);
Effects handle(AppState& state, action::NewTabFromHttp&& action);
Effects handle(AppState& state, action::Cancel&& action);

}  // namespace tavelin::app::reducer
