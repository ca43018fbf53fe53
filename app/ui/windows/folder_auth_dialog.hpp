#pragma once

// The two dialogs about the authorization folders hand down: one folder's own setting, and the
// plan that lets the requests below a folder inherit one shared header. Every edit goes back into
// the state's dialog through ShowDialog; only "Save" and "Apply" change anything on disk.
//
// Threading: the UI thread, inside a frame (the pure functions: any thread).

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/model/action.hpp"
#include "app/model/state.hpp"
#include "app/ui/request/auth_value.hpp"
#include "app/ui/toolkit/toolkit.hpp"

namespace tavelin::app::ui::windows {

// The folder-auth dialog; with no open collection holding the folder only ShowDialog(none).
void folder_auth_dialog(toolkit::Toolkit& kit, const AppState& state, const FolderAuthEdit& edit,
                        std::vector<Action>& actions);
void folder_auth_buttons(toolkit::Toolkit& kit, const FolderAuthEdit& edit, std::vector<Action>& actions);

// The kind a folder's setting shows as; an Authorization value of neither the Basic nor the
// Bearer form is CustomValue, which matches none of the choices.
request::AuthKind folder_auth_kind(const folder::FolderAuthMode& mode);
// The setting a kind picked in the row starts from.
folder::FolderAuthMode folder_auth_for_kind(request::AuthKind kind);
// What the setting means, for every setting but a header (whose fields are shown instead).
std::optional<std::string> folder_auth_explanation(const AppCollection& collection,
                                                   const FolderAuthEdit& edit);

// The consolidation dialog; with no open collection holding the plan's folder only
// ShowDialog(none).
void consolidate_dialog(toolkit::Toolkit& kit, const AppState& state, const ConsolidateAuth& plan,
                        std::vector<Action>& actions);
void consolidate_target(toolkit::Toolkit& kit, const ConsolidateAuth& plan, std::vector<Action>& actions);
void consolidate_scope(toolkit::Toolkit& kit, const ConsolidateAuth& plan, std::vector<Action>& actions);
void consolidate_request_list(toolkit::Toolkit& kit, const ConsolidateAuth& plan,
                              std::vector<Action>& actions);
void consolidate_buttons(toolkit::Toolkit& kit, const ConsolidateAuth& plan, std::vector<Action>& actions);

// "{}  ({} request{})": a candidate of the target selector.
std::string request_count_label(const folder::AuthHeader& header, std::uint64_t count);

enum class Scope : std::uint8_t { Matching, All, None };
// The plan with its own requests selected by the scope: Matching selects those that would inherit
// a header that says the same as their own.
ConsolidateAuth with_scope(ConsolidateAuth plan, Scope scope);
// Whether an own request would send something else once its header is gone.
bool sends_something_else(const OwnAuth& own);
// "Apply" is enabled: the folder's setting is written, or an own request is selected.
bool can_apply(const ConsolidateAuth& plan);

}  // namespace tavelin::app::ui::windows
