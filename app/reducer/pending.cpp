/*
 * Accepts these actions with no effects and an unchanged state; the parameters are unnamed, so
 * nothing is read or moved out of them.
 */
#include "app/reducer/pending.hpp"

namespace tavelin::app::reducer {

Effects handle(AppState&, action::FileChangedOnDisk&&) {
    return {};
}
Effects handle(AppState&, action::ResolveConflict&&) {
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
