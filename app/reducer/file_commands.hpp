#pragma once

// The collection tree's file and request commands: new, rename, duplicate, move and
// delete. Each works on the cached texts, never on the disk: it computes the new texts,
// caches them, returns them as one WriteFiles, and keeps the open tabs on the right
// file and request. A file or request that is not cached makes a command do nothing.

#include "app/reducer/effects.hpp"

namespace tavelin::app::reducer {

Effects handle(AppState& state, action::NewFile&& action);
Effects handle(AppState& state, action::NewRequestIn&& action);
Effects handle(AppState& state, action::RenameRequest&& action);
Effects handle(AppState& state, action::DuplicateRequest&& action);
Effects handle(AppState& state, action::DeleteRequest&& action);
Effects handle(AppState& state, action::MoveRequest&& action);
Effects handle(AppState& state, action::RenameFile&& action);
Effects handle(AppState& state, action::DeleteFile&& action);
Effects handle(AppState& state, action::DuplicateFile&& action);

}  // namespace tavelin::app::reducer
