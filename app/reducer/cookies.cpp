#include "app/reducer/cookies.hpp"

namespace tavelin::app::reducer {

namespace {

// Made empty on first use, like the jar a response would make.
cookies::CookieJar& current_jar(AppState& state) {
    const AppCollection* current = state.current_collection();
    JarKey key = current != nullptr ? JarKey{current->root} : JarKey{};
    return state.cookie_jars.try_emplace(std::move(key)).first->second;
}

}  // namespace

Effects handle(AppState& state, action::ClearCookies&&) {
    current_jar(state).clear();
    return {};
}

Effects handle(AppState& state, action::DeleteCookie&& action) {
    current_jar(state).remove(action.index);
    return {};
}

}  // namespace tavelin::app::reducer
