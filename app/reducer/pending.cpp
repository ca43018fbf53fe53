#include "app/reducer/pending.hpp"

namespace tavelin::app::reducer {

Effects handle(AppState&, action::Send&&) {
    return {};
}
Effects handle(AppState&, action::ResponseReceived&&) {
    return {};
}
Effects handle(AppState&, action::BodyPrepared&&) {
    return {};
}
Effects handle(AppState&, action::SaveResponseBody&&) {
    return {};
}
Effects handle(AppState&, action::PickCollection&&) {
    return {};
}
Effects handle(AppState&, action::OpenCollection&&) {
    return {};
}
Effects handle(AppState&, action::CloseCollection&&) {
    return {};
}
Effects handle(AppState&, action::SetActiveCollection&&) {
    return {};
}
Effects handle(AppState&, action::CollectionLoaded&&) {
    return {};
}
Effects handle(AppState&, action::EnvironmentsLoaded&&) {
    return {};
}
Effects handle(AppState&, action::FileChangedOnDisk&&) {
    return {};
}
Effects handle(AppState&, action::Rescan&&) {
    return {};
}
Effects handle(AppState&, action::Save&&) {
    return {};
}
Effects handle(AppState&, action::SaveAs&&) {
    return {};
}
Effects handle(AppState&, action::ResolveConflict&&) {
    return {};
}
Effects handle(AppState&, action::NewFile&&) {
    return {};
}
Effects handle(AppState&, action::NewRequestIn&&) {
    return {};
}
Effects handle(AppState&, action::RenameRequest&&) {
    return {};
}
Effects handle(AppState&, action::DuplicateRequest&&) {
    return {};
}
Effects handle(AppState&, action::DeleteRequest&&) {
    return {};
}
Effects handle(AppState&, action::MoveRequest&&) {
    return {};
}
Effects handle(AppState&, action::RenameFile&&) {
    return {};
}
Effects handle(AppState&, action::DeleteFile&&) {
    return {};
}
Effects handle(AppState&, action::DuplicateFile&&) {
    return {};
}
Effects handle(AppState&, action::EditFolderAuth&&) {
    return {};
}
Effects handle(AppState&, action::SetFolderAuth&&) {
    return {};
}
Effects handle(AppState&, action::ConsolidateAuth&&) {
    return {};
}
Effects handle(AppState&, action::ApplyConsolidateAuth&&) {
    return {};
}
Effects handle(AppState&, action::SelectEnv&&) {
    return {};
}
Effects handle(AppState&, action::OpenEnvEditor&&) {
    return {};
}
Effects handle(AppState&, action::EnvEditorChanged&&) {
    return {};
}
Effects handle(AppState&, action::EnvEditorSave&&) {
    return {};
}
Effects handle(AppState&, action::EnvEditorClose&&) {
    return {};
}
Effects handle(AppState&, action::AddPrivateFileToGitignore&&) {
    return {};
}
Effects handle(AppState&, action::DismissGitignoreOffer&&) {
    return {};
}
Effects handle(AppState&, action::CopyAsCurl&&) {
    return {};
}
Effects handle(AppState&, action::CopyAsHttp&&) {
    return {};
}
Effects handle(AppState&, action::ImportPostman&&) {
    return {};
}
Effects handle(AppState&, action::PostmanImported&&) {
    return {};
}
Effects handle(AppState&, action::HistoryLoaded&&) {
    return {};
}
Effects handle(AppState&, action::RestoreHistory&&) {
    return {};
}
Effects handle(AppState&, action::ClearHistory&&) {
    return {};
}
Effects handle(AppState&, action::ClearCookies&&) {
    return {};
}
Effects handle(AppState&, action::DeleteCookie&&) {
    return {};
}

}  // namespace tavelin::app::reducer
