#include "app/reducer/pending.hpp"

namespace tavelin::app::reducer {

Effects handle(AppState&, action::NewTab&&) {
    return {};
}
Effects handle(AppState&, action::CloseTab&&) {
    return {};
}
Effects handle(AppState&, action::DiscardAndCloseTab&&) {
    return {};
}
Effects handle(AppState&, action::CloseTabs&&) {
    return {};
}
Effects handle(AppState&, action::DiscardAndCloseTabs&&) {
    return {};
}
Effects handle(AppState&, action::RenameTab&&) {
    return {};
}
Effects handle(AppState&, action::SelectTab&&) {
    return {};
}
Effects handle(AppState&, action::OpenRequest&&) {
    return {};
}
Effects handle(AppState&, action::NewTabFromHttp&&) {
    return {};
}
Effects handle(AppState&, action::SetMethod&&) {
    return {};
}
Effects handle(AppState&, action::UrlEdited&&) {
    return {};
}
Effects handle(AppState&, action::ParamsEdited&&) {
    return {};
}
Effects handle(AppState&, action::HeadersEdited&&) {
    return {};
}
Effects handle(AppState&, action::BodyEdited&&) {
    return {};
}
Effects handle(AppState&, action::AuthEdited&&) {
    return {};
}
Effects handle(AppState&, action::SourceEdited&&) {
    return {};
}
Effects handle(AppState&, action::SetRequestTab&&) {
    return {};
}
Effects handle(AppState&, action::SetResponseTab&&) {
    return {};
}
Effects handle(AppState&, action::SetBodyView&&) {
    return {};
}
Effects handle(AppState&, action::SetNoRedirect&&) {
    return {};
}
Effects handle(AppState&, action::PickBodyFile&&) {
    return {};
}
Effects handle(AppState&, action::BodyFilePicked&&) {
    return {};
}
Effects handle(AppState&, action::Cancel&&) {
    return {};
}
Effects handle(AppState&, action::SearchOpen&&) {
    return {};
}
Effects handle(AppState&, action::SearchQuery&&) {
    return {};
}
Effects handle(AppState&, action::SearchStep&&) {
    return {};
}
Effects handle(AppState&, action::ScrolledTo&&) {
    return {};
}
Effects handle(AppState&, action::FileChangedOnDisk&&) {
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
Effects handle(AppState&, action::SettingsLoaded&&) {
    return {};
}
Effects handle(AppState&, action::SettingsChanged&&) {
    return {};
}
Effects handle(AppState&, action::PickCaFile&&) {
    return {};
}
Effects handle(AppState&, action::CaFilePicked&&) {
    return {};
}
Effects handle(AppState&, action::ShowDialog&&) {
    return {};
}
Effects handle(AppState&, action::SetWindows&&) {
    return {};
}
Effects handle(AppState&, action::QuickOpen&&) {
    return {};
}
Effects handle(AppState&, action::FocusUrl&&) {
    return {};
}
Effects handle(AppState&, action::UrlFocused&&) {
    return {};
}
Effects handle(AppState&, action::CloseRequested&&) {
    return {};
}
Effects handle(AppState&, action::ConfirmQuit&&) {
    return {};
}
Effects handle(AppState&, action::Error&&) {
    return {};
}
Effects handle(AppState&, action::Info&&) {
    return {};
}
Effects handle(AppState&, action::DismissStatus&&) {
    return {};
}

}  // namespace tavelin::app::reducer
