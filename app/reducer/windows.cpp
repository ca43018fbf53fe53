/*
 * Applies window-level actions to the shared AppState, mostly by storing or clearing a field and
 * returning no effects. Quitting is the exception: a close request either returns CloseWindow at
 * once or puts up the ConfirmQuit dialog, whose confirmation then returns CloseWindow.
 */
#include "app/reducer/windows.hpp"

namespace tavelin::app::reducer {

Effects handle(AppState& state, action::ShowDialog&& action) {
    state.dialog = std::move(action.dialog);
    return {};
}

Effects handle(AppState& state, action::SetWindows&& action) {
    state.windows = action.windows;
    return {};
}

Effects handle(AppState& state, action::QuickOpen&& action) {
    state.quick_open = std::move(action.quick_open);
    return {};
}

// Raises a flag that stays set until UrlFocused clears it, so the request outlasts this call.
Effects handle(AppState& state, action::FocusUrl&&) {
    state.focus_url = true;
    return {};
}

Effects handle(AppState& state, action::UrlFocused&&) {
    state.focus_url = false;
    return {};
}

Effects handle(AppState& state, action::CloseRequested&&) {
    // Once confirmed, quitting stays confirmed: the window's own close request that
    // follows the confirmation must not ask again.
    if (state.quit_confirmed || !state.any_tab_dirty()) {
        state.quit_confirmed = true;
        return {effect::CloseWindow{}};
    }
    // Takes the place of whatever dialog was set; quit_confirmed stays false, so a repeated close
    // request asks again.
    state.dialog = dialog::ConfirmQuit{};
    return {};
}

Effects handle(AppState& state, action::ConfirmQuit&&) {
    state.dialog.reset();
    state.quit_confirmed = true;
    return {effect::CloseWindow{}};
}

Effects handle(AppState& state, action::Error&& action) {
    state.set_error(std::move(action.message));
    return {};
}

Effects handle(AppState& state, action::Info&& action) {
    state.set_info(std::move(action.message));
    return {};
}

Effects handle(AppState& state, action::DismissStatus&&) {
    state.status.reset();
    return {};
}

}  // namespace tavelin::app::reducer
