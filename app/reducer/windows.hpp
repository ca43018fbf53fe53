#pragma once

// The modal dialog, the tool windows and quick open, the URL field's focus, quitting
// with unsaved edits, and the status line.

#include "app/reducer/effects.hpp"

namespace tavelin::app::reducer {

Effects handle(AppState& state, action::ShowDialog&& action);
Effects handle(AppState& state, action::SetWindows&& action);
Effects handle(AppState& state, action::QuickOpen&& action);
Effects handle(AppState& state, action::FocusUrl&& action);
Effects handle(AppState& state, action::UrlFocused&& action);
Effects handle(AppState& state, action::CloseRequested&& action);
Effects handle(AppState& state, action::ConfirmQuit&& action);
Effects handle(AppState& state, action::Error&& action);
Effects handle(AppState& state, action::Info&& action);
Effects handle(AppState& state, action::DismissStatus&& action);

}  // namespace tavelin::app::reducer
