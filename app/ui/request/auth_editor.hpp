#pragma once

// The authorization form shared by the request editor's Auth section and the folder-auth
// dialog: the row of kinds and the header's fields. Neither knows where the header lives: the
// caller passes the current kind or header and turns what comes back into its own action, and an
// id salt keeps the fields' cursors of one caller apart from another's ("tab{}" with the tab's
// id, "folder-auth").
//
// Threading: the UI thread, inside a frame.

#include <optional>
#include <span>
#include <string_view>

#include "app/ui/request/auth_value.hpp"
#include "app/ui/toolkit/toolkit.hpp"
#include "app/ui/widgets/var_lookup.hpp"
#include "core/folder/auth_header.hpp"

namespace tavelin::app::ui::request {

struct AuthKindOption {
    AuthKind kind = AuthKind::Inherit;
    std::string_view label;

    friend bool operator==(const AuthKindOption&, const AuthKindOption&) = default;
};

// The request editor's choices: "Inherit", "None", "Basic", "Bearer token", "Custom header".
std::span<const AuthKindOption> request_auth_options();

// "Type:" and one radio button per option, on the current line. The kind clicked, only when it
// differs from `current` (CustomValue selects none of them). Probe ids "auth-kind-{n}", n the
// option's place in the list.
std::optional<AuthKind> auth_kind_selector(toolkit::Toolkit& kit, std::span<const AuthKindOption> options,
                                           AuthKind current);

// The fields of a header: user and password, a token, an Authorization value of another form,
// or a header name and value. The changed header, only in a frame in which a field changed and
// the result is valid (a custom name trimmed, not empty, without ":"); a rejected edit leaves
// nothing, so the stored header shows again in the next frame. Field ids ("bu", "bp", "bt",
// "bo", "cn", "cv") and grid ids ("basic", "custom") are joined with `salt`.
std::optional<folder::AuthHeader> auth_editor(toolkit::Toolkit& kit, const folder::AuthHeader& header,
                                              const widgets::VarLookup& lookup, std::string_view salt);

}  // namespace tavelin::app::ui::request
