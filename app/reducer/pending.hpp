#pragma once

// Kinds whose handling is not written yet: each does nothing. A kind moves from here to
// the file of its feature when its handler is written.

#include "app/reducer/effects.hpp"

namespace tavelin::app::reducer {

Effects handle(AppState& state, action::Send&& action);
Effects handle(AppState& state, action::ResponseReceived&& action);
Effects handle(AppState& state, action::BodyPrepared&& action);
Effects handle(AppState& state, action::SaveResponseBody&& action);
Effects handle(AppState& state, action::PickCollection&& action);
Effects handle(AppState& state, action::OpenCollection&& action);
Effects handle(AppState& state, action::CloseCollection&& action);
Effects handle(AppState& state, action::SetActiveCollection&& action);
Effects handle(AppState& state, action::CollectionLoaded&& action);
Effects handle(AppState& state, action::EnvironmentsLoaded&& action);
Effects handle(AppState& state, action::FileChangedOnDisk&& action);
Effects handle(AppState& state, action::Rescan&& action);
Effects handle(AppState& state, action::Save&& action);
Effects handle(AppState& state, action::SaveAs&& action);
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
Effects handle(AppState& state, action::SelectEnv&& action);
Effects handle(AppState& state, action::OpenEnvEditor&& action);
Effects handle(AppState& state, action::EnvEditorChanged&& action);
Effects handle(AppState& state, action::EnvEditorSave&& action);
Effects handle(AppState& state, action::EnvEditorClose&& action);
Effects handle(AppState& state, action::AddPrivateFileToGitignore&& action);
Effects handle(AppState& state, action::DismissGitignoreOffer&& action);
Effects handle(AppState& state, action::CopyAsCurl&& action);
Effects handle(AppState& state, action::CopyAsHttp&& action);
Effects handle(AppState& state, action::ImportPostman&& action);
Effects handle(AppState& state, action::PostmanImported&& action);
Effects handle(AppState& state, action::HistoryLoaded&& action);
Effects handle(AppState& state, action::RestoreHistory&& action);
Effects handle(AppState& state, action::ClearHistory&& action);
Effects handle(AppState& state, action::ClearCookies&& action);
Effects handle(AppState& state, action::DeleteCookie&& action);

}  // namespace tavelin::app::reducer
