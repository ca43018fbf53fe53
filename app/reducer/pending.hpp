#pragma once

// Kinds whose handling is not written yet: each does nothing. A kind moves from here to
// the file of its feature when its handler is written.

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
Effects handle(AppState& state, action::Cancel&& action);
Effects handle(AppState& state, action::SearchOpen&& action);
Effects handle(AppState& state, action::SearchQuery&& action);
Effects handle(AppState& state, action::SearchStep&& action);
Effects handle(AppState& state, action::ScrolledTo&& action);
Effects handle(AppState& state, action::FileChangedOnDisk&& action);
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
Effects handle(AppState& state, action::SettingsLoaded&& action);
Effects handle(AppState& state, action::SettingsChanged&& action);
Effects handle(AppState& state, action::PickCaFile&& action);
Effects handle(AppState& state, action::CaFilePicked&& action);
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
