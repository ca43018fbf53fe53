#pragma once

// The request editor's sections: field edits of a tab's request (a curl command pasted
// into the URL field included), the Source section, the selected sections and views,
// and the body file picker.

#include "app/reducer/effects.hpp"

namespace tavelin::app::reducer {

Effects handle(AppState& state, action::SetMethod&& action);
Effects handle(AppState& state, action::UrlEdited&& action);
Effects handle(AppState& state, action::ParamsEdited&& action);
Effects handle(AppState& state, action::HeadersEdited&& action);
Effects handle(AppState& state, action::BodyEdited&& action);
Effects handle(AppState& state, action::AuthEdited&& action);
Effects handle(AppState& state, action::SourceEdited&& action);
Effects handle(AppState& state, action::SetRequestTab&& action);
Effects handle(AppState& state, action::SetResponseTab&& action);
Effects handle(AppState& state, action::SetBodyView&& action);
Effects handle(AppState& state, action::SetNoRedirect&& action);
Effects handle(AppState& state, action::PickBodyFile&& action);
Effects handle(AppState& state, action::BodyFilePicked&& action);

}  // namespace tavelin::app::reducer
