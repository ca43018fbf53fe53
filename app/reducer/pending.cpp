#include "app/reducer/pending.hpp"

namespace tavelin::app::reducer {

Effects handle(AppState&, action::FileChangedOnDisk&&) {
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

}  // namespace tavelin::app::reducer
