#include "app/reducer/settings.hpp"

#include <utility>

namespace tavelin::app::reducer {

// The record just came from the file: saving it back would gain nothing. The limiter is
// sized even when the count equals the current one, since the runtime started with its own.
Effects handle(AppState& state, action::SettingsLoaded&& action) {
    state.settings = std::move(action.settings);
    return {effect::SetRequestLimit{state.settings.max_concurrent_requests}};
}

Effects handle(AppState& state, action::SettingsChanged&& action) {
    Effects effects;
    if (action.settings.max_concurrent_requests != state.settings.max_concurrent_requests) {
        effects.emplace_back(effect::SetRequestLimit{action.settings.max_concurrent_requests});
    }
    state.settings = std::move(action.settings);
    effects.emplace_back(effect::SaveSettings{state.settings});
    return effects;
}

Effects handle(AppState&, action::PickCaFile&&) {
    return {effect::ChooseCaFile{}};
}

Effects handle(AppState& state, action::CaFilePicked&& action) {
    state.settings.ca_file = std::move(action.path);
    return {effect::SaveSettings{state.settings}};
}

}  // namespace tavelin::app::reducer
