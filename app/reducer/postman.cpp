#include "app/reducer/postman.hpp"

#include <utility>

#include "app/reducer/apply.hpp"

namespace tavelin::app::reducer {

Effects handle(AppState&, action::ImportPostman&&) {
    Effects effects;
    effects.push_back(effect::ImportPostmanCollection{});
    return effects;
}

// The summary stays up whatever opening the folder says: an overlap error goes to the
// status line beside it.
Effects handle(AppState& state, action::PostmanImported&& action) {
    state.dialog = dialog::ImportSummary{action.root, action.files, std::move(action.warnings)};
    return action::apply(state, action::OpenCollection{std::move(action.root)});
}

}  // namespace tavelin::app::reducer
