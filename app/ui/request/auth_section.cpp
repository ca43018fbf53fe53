// The Auth section: the kind row, the request's own header form or where an inherited header
// comes from, and the note that auth is just a header.

#include <imgui.h>

#include <array>
#include <string>
#include <utility>

#include <fmt/format.h>

#include "app/ui/request/auth_editor.hpp"
#include "app/ui/request/auth_section.hpp"
#include "app/ui/request/controls.hpp"
#include "app/ui/request/editor.hpp"
#include "app/ui/toolkit/widgets.hpp"
#include "core/folder/auth.hpp"

namespace tavelin::app::ui::request {

namespace {

using toolkit::TextStyle;

}  // namespace

// Draws one sentence as three labels, because the header in the middle has its own font.
void inherited_auth_line(toolkit::Toolkit& kit, const InheritedView& view) {
    // Wraps as a row of words would: each piece goes below when it does not fit the rest.
    const std::array<std::pair<std::string, TextStyle>, 3> pieces{{
        {"Uses", TextStyle::Normal},
        {view.header, TextStyle::Mono},
        {fmt::format("from {}.", view.folder_label), TextStyle::Normal},
    }};
    // Parallel to `pieces`: a piece added above needs an id at the same place here, or the loop
    // reads past the end.
    const char* ids[] = {"auth-uses", "auth-inherited-header", "auth-inherited-from"};
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        // The first piece starts the line; the others are measured in the style they are drawn in,
        // since the mono font gives other widths.
        if (i > 0) next_in_row(toolkit::text_width(kit, pieces[i].first, pieces[i].second));
        toolkit::label(kit, pieces[i].first, pieces[i].second, ids[i]);
    }
}

// Offers the places where inherited auth is edited: the folder's button only when the view names a
// folder, the collection's in every case. Both append EditFolderAuth, with the folder or with the
// root as the target.
void inherited_auth_note(toolkit::Toolkit& kit, const InheritedView& view, std::vector<Action>& actions) {
    if (view.folder) {
        // The click is kept in a variable so that the hover text comes directly after its button,
        // before anything else is done.
        const bool clicked = toolkit::button(kit, "Folder auth\u2026", {.id = "auth-folder"});
        toolkit::hover_text(kit, view.folder_hover);
        if (clicked) actions.push_back(action::EditFolderAuth{*view.folder});
    }
    const toolkit::ButtonOptions collection{.id = "auth-collection"};
    // Joins the row only when the folder button was drawn before it; otherwise this button starts
    // the line itself. The same options serve for measuring and drawing, so the two agree.
    if (view.folder) next_in_row(toolkit::button_width(kit, "Collection default\u2026", collection));
    const bool clicked = toolkit::button(kit, "Collection default\u2026", collection);
    toolkit::hover_text(kit, "Auth for every request in the collection that doesn't set its own");
    if (clicked) actions.push_back(action::EditFolderAuth{view.root});
}

// Explains where the auth comes from, then offers to edit it. NothingSet and ExplicitNone both
// mean that no auth is sent, but the second names the folder that decided so.
void inherited_explanation(toolkit::Toolkit& kit, const InheritedView& view, std::vector<Action>& actions) {
    switch (view.source) {
        case InheritedView::Source::NoCollection:
            toolkit::label(kit, "Not in a collection, so there is nothing to inherit.", TextStyle::Weak,
                           "auth-inherited");
            // Returns instead of breaking: without a collection there is no root for the buttons
            // below to edit.
            return;
        case InheritedView::Source::NothingSet:
            toolkit::label(kit, "No auth: no folder above this request has auth set.", TextStyle::Weak,
                           "auth-inherited");
            break;
        case InheritedView::Source::ExplicitNone:
            toolkit::label(kit, fmt::format("No auth: {} is set to send none.", view.folder_label),
                           TextStyle::Normal, "auth-inherited");
            break;
        case InheritedView::Source::Header:
            inherited_auth_line(kit, view);
            break;
    }
    inherited_auth_note(kit, view, actions);
    if (view.untitled_note) {
        toolkit::label(kit, "Untitled requests use the collection default.", TextStyle::SmallWeak,
                       "auth-untitled-note");
    }
}

// Draws the kind row, then the part that fits the request's auth as it was at the start of the
// frame. Clicking "Basic" on an inheriting request appends AuthEdited, yet this frame still draws
// the explanation of the inherited auth; the form follows once the action has been applied.
void auth_section(Frame& frame, const Tab& tab, const widgets::VarLookup& lookup,
                  std::vector<Action>& actions, const AppState& state) {
    toolkit::Toolkit& kit = *frame.toolkit;
    const folder::RequestAuth auth = folder::request_auth(tab.request);
    const AuthKind current = auth_kind(auth);
    if (const std::optional<AuthKind> chosen = auth_kind_selector(kit, request_auth_options(), current)) {
        actions.push_back(action::AuthEdited{tab.id, auth_for_kind(*chosen)});
    }
    toolkit::space(kit, 6.0f);
    // Three cases: auth switched off, a header of the request's own, and, as the remaining one,
    // inheritance.
    if (std::holds_alternative<folder::request_auth_state::NoAuth>(auth)) {
        toolkit::label(kit, "No Authorization header, not even the folder's (`# @no-auth`).", TextStyle::Weak,
                       "auth-none");
    } else if (const auto* own = std::get_if<folder::request_auth_state::Own>(&auth)) {
        // No radio button is selected for this kind, so the caption says what the field below
        // holds.
        if (current == AuthKind::CustomValue)
            toolkit::label(kit, "Custom Authorization header:", TextStyle::Normal, "auth-custom-value");
        // The tab's id salts the field ids, for example "tab7", so that cursor and edit state of
        // one tab do not carry over to another. An empty result means no accepted edit, and then
        // no action is appended.
        if (std::optional<folder::AuthHeader> edited =
                auth_editor(kit, own->header, lookup, fmt::format("tab{}", tab.id))) {
            actions.push_back(
                action::AuthEdited{tab.id, folder::request_auth_state::Own{std::move(*edited)}});
        }
    } else {
        // The inherited view is worked out only in this case, from the whole state, because the
        // answer lies outside the tab.
        inherited_explanation(kit, inherited_view(state, tab), actions);
    }
    toolkit::space(kit, 6.0f);
    toolkit::label(kit, "Auth is just a header; put secrets in the private env file.", TextStyle::SmallWeak,
                   "auth-note");
}

}  // namespace tavelin::app::ui::request
