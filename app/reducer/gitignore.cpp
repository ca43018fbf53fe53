#include "app/reducer/gitignore.hpp"

#include <utility>

namespace tavelin::app::reducer {

Effects handle(AppState& state, action::AddPrivateFileToGitignore&& action) {
    AppCollection* collection = state.collection_by_root(action.root);
    if (collection == nullptr) return {};
    // The warning goes at once; a later load shows it again if the write did not help.
    collection->gitignore_offer = false;
    Effects effects;
    effects.push_back(effect::AddToGitignore{collection->root});
    return effects;
}

Effects handle(AppState& state, action::DismissGitignoreOffer&& action) {
    if (AppCollection* collection = state.collection_by_root(action.root))
        collection->gitignore_dismissed = true;
    return {};
}

}  // namespace tavelin::app::reducer
