#pragma once

// A folder's authorization setting, edited in its dialog, and the consolidation that
// moves a header that the requests of a folder repeat up into the folder's settings.

#include <filesystem>
#include <optional>

#include "app/model/auth_plan.hpp"
#include "app/reducer/effects.hpp"
#include "core/folder/auth_header.hpp"

namespace tavelin::app::action {

// The plan is app::ConsolidateAuth; action::ConsolidateAuth is the action that asks for one.

// What consolidating the requests under `dir` would change; none when no open
// collection contains the folder. `target` is the header to share; without one the
// folder's inherited header, else the one most requests set, is taken. A folder that
// gives a header itself always keeps it.
std::optional<app::ConsolidateAuth> plan_consolidate_auth(const AppState& state,
                                                          const std::filesystem::path& dir,
                                                          const std::optional<folder::AuthHeader>& target);

// Rewrites the request files of the plan, then the folder's settings file, updating the
// collection's cache and the clean tabs at once, and says what it did on the status line.
// A request whose authorization changed since the plan was made is left alone.
void apply_consolidate_auth(AppState& state, app::ConsolidateAuth plan, reducer::Effects& effects);

}  // namespace tavelin::app::action

namespace tavelin::app::reducer {

Effects handle(AppState& state, action::EditFolderAuth&& action);
Effects handle(AppState& state, action::SetFolderAuth&& action);
Effects handle(AppState& state, action::ConsolidateAuth&& action);
Effects handle(AppState& state, action::ApplyConsolidateAuth&& action);

}  // namespace tavelin::app::reducer
