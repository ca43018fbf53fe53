#pragma once

// The offer to keep a collection's private environments file out of version control.

#include "app/reducer/effects.hpp"

namespace tavelin::app::reducer {

Effects handle(AppState& state, action::AddPrivateFileToGitignore&& action);
Effects handle(AppState& state, action::DismissGitignoreOffer&& action);

}  // namespace tavelin::app::reducer
