#pragma once

// Kinds whose handling is not written yet: each does nothing. A kind moves from here to
// the file of its feature when its handler is written.

#include "app/reducer/effects.hpp"

namespace tavelin::app::reducer {

Effects handle(AppState& state, action::FileChangedOnDisk&& action);
Effects handle(AppState& state, action::ResolveConflict&& action);
Effects handle(AppState& state, action::NewFile&& action);
Effects handle(AppState& state, action::NewRequestIn&& action);
Effects handle(AppState& state, action::RenameRequest&& action);
Effects handle(AppState& state, action::DuplicateRequest&& action);
Effects handle(AppState& state, action::DeleteRequest&& action);
Effects handle(AppState& state, action::MoveRequest&& action);
Effects handle(AppState& state, action::RenameFile&& action);
Effects handle(AppState& state, action::DeleteFile&& action);
Effects handle(AppState& state, action::DuplicateFile&& action);
Effects handle(AppState& state, action::EditFolderAuth&& action);
Effects handle(AppState& state, action::SetFolderAuth&& action);
Effects handle(AppState& state, action::ConsolidateAuth&& action);
Effects handle(AppState& state, action::ApplyConsolidateAuth&& action);

}  // namespace tavelin::app::reducer
