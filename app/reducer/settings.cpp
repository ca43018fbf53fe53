#include "app/reducer/settings.hpp"

#include <algorithm>
#include <ranges>
#include <utility>

#include "core/files/path_compare.hpp"

namespace tavelin::app::reducer {

namespace {

// Whether the record is the defaults but for its two lists: what it is before the stored
// settings arrive, when the only changes a run can have made are collections opened (the
// folder named on the command line) and closed.
bool defaults_but_lists(const Settings& settings) {
    Settings lists_cleared = settings;
    lists_cleared.recent_collections.clear();
    lists_cleared.open_collections.clear();
    return lists_cleared == Settings::default_();
}

// Carries the collections opened before the stored record arrived into it: they are open in
// the window, so they stay listed and recent. Whether there was anything to carry.
bool carry_opened_collections(const Settings& before, Settings& loaded) {
    if (before == Settings::default_() || !defaults_but_lists(before)) return false;
    for (const std::filesystem::path& path : before.open_collections) {
        if (std::ranges::none_of(loaded.open_collections,
                                 [&](const std::filesystem::path& p) { return files::same_path(p, path); })) {
            loaded.open_collections.push_back(path);
        }
    }
    // Oldest first, so that the run's most recent folder ends up in front.
    for (const std::filesystem::path& path : std::views::reverse(before.recent_collections)) {
        loaded.remember_recent(path);
    }
    return true;
}

}  // namespace

// The record just came from the file: saving it back would gain nothing, unless collections
// opened before it arrived were carried into it. Their saves were held back until now (the
// stored record must not be replaced by one built on the defaults), so this save writes them.
// The limiter is sized even when the count equals the current one, since the runtime started
// with its own.
Effects handle(AppState& state, action::SettingsLoaded&& action) {
    const bool carried = carry_opened_collections(state.settings, action.settings);
    state.settings = std::move(action.settings);
    Effects effects;
    effects.emplace_back(effect::SetRequestLimit{state.settings.max_concurrent_requests});
    if (carried) effects.emplace_back(effect::SaveSettings{state.settings});
    return effects;
}

Effects handle(AppState& state, action::SettingsChanged&& action) {
    Effects effects;
    if (action.settings.max_concurrent_requests != state.settings.max_concurrent_requests) {
        effects.emplace_back(effect::SetRequestLimit{action.settings.max_concurrent_requests});
    }
    state.settings = std::move(action.settings);
    effects.emplace_back(effect::SaveSettings{state.settings});
    return effects;
}

Effects handle(AppState&, action::PickCaFile&&) {
    return {effect::ChooseCaFile{}};
}

Effects handle(AppState& state, action::CaFilePicked&& action) {
    state.settings.ca_file = std::move(action.path);
    return {effect::SaveSettings{state.settings}};
}

}  // namespace tavelin::app::reducer
