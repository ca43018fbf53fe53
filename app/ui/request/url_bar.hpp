#pragma once

// The active tab's URL bar: method, URL with placeholders, Send or Cancel, Save, and the "…"
// menu with the less frequent commands.

#include <array>
#include <string_view>
#include <vector>

#include "app/model/action.hpp"
#include "app/model/state.hpp"
#include "app/ui/show.hpp"
#include "app/ui/widgets/var_lookup.hpp"
#include "core/httpfile/model.hpp"

namespace tavelin::app::ui::request {

// The methods the method menu offers, in its order; others show only on the closed face.
inline constexpr std::array<httpfile::Method::Kind, 7> offered_methods{
    httpfile::Method::Kind::Get,     httpfile::Method::Kind::Post,   httpfile::Method::Kind::Put,
    httpfile::Method::Kind::Patch,   httpfile::Method::Kind::Delete, httpfile::Method::Kind::Head,
    httpfile::Method::Kind::Options,
};

// Points left for the buttons right of the URL field, and the field's least width.
inline constexpr float url_buttons_room = 190.0f;
inline constexpr float url_min_width = 120.0f;
// The URL field's width from what the row has left after the method menu (both in pixels at
// `scale` pixels per point).
float url_field_width(float available, float scale);

// "Save •" while the tab has unsaved edits, else "Save".
std::string_view save_text(const Tab& tab);

// Drawn in one horizontal row of the central area.
void url_bar(Frame& frame, const Tab& tab, TabId id, const AppState& state, const widgets::VarLookup& lookup,
             std::vector<Action>& actions);

// The method menu's entries: choosing another method appends SetMethod, the current one nothing.
void method_combo(Frame& frame, bool dark, const httpfile::Method& current, std::vector<Action>& actions,
                  TabId tab);

// The "…" menu: copy as curl or as request-file text, rename, and whether redirects are followed.
void request_menu(Frame& frame, std::vector<Action>& actions, TabId id, const Tab& tab);

}  // namespace tavelin::app::ui::request
