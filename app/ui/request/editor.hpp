#pragma once

// The active tab's request editor: a row of section labels (parameters, headers, body, auth,
// source) and the selected section in a scroll area of the tab's own. Every table is edited on
// rows copied from the tab each frame; a frame that changed one sends the whole list in one
// action.

#include <cstddef>
#include <string>
#include <vector>

#include "app/model/action.hpp"
#include "app/model/state.hpp"
#include "app/ui/request/row_edits.hpp"
#include "app/ui/show.hpp"
#include "app/ui/toolkit/toolkit.hpp"
#include "app/ui/widgets/var_lookup.hpp"

namespace tavelin::app::ui::request {

// Drawn in the resizable top panel of the central area.
void editor(Frame& frame, const AppState& state, const Tab& tab, const widgets::VarLookup& lookup,
            std::vector<Action>& actions);

// "Params (n)", "Headers (n)", "Body" or "Body •", "Auth", "Source" or "Source ⚠", in order.
std::vector<std::string> section_labels(const Tab& tab);

// The row of section labels; a click selects, also the selected one. Probe ids "section-{n}".
void section_tabs(Frame& frame, const Tab& tab, std::vector<Action>& actions);
// The selected section.
void editor_sections(Frame& frame, const Tab& tab, const widgets::VarLookup& lookup,
                     std::vector<Action>& actions, const AppState& state);

// The rows of the parameter and header grids, the blank one (index `real`) last. They edit the
// working rows and record what changed and which row's "×" was clicked.
void params_table(toolkit::Toolkit& kit, TabId tab, std::vector<params::Param>& rows, std::size_t real,
                  float width, const widgets::VarLookup& lookup, RowEdits& edits);
void headers_table(toolkit::Toolkit& kit, TabId tab, std::vector<httpfile::Header>& rows, std::size_t real,
                   float name_width, float value_width, const widgets::VarLookup& lookup, RowEdits& edits);

void params_section(Frame& frame, const Tab& tab, const widgets::VarLookup& lookup,
                    std::vector<Action>& actions);
void headers_section(Frame& frame, const Tab& tab, const widgets::VarLookup& lookup,
                     std::vector<Action>& actions);
void source_section(Frame& frame, const Tab& tab, const widgets::VarLookup& lookup,
                    std::vector<Action>& actions);
void body_section(Frame& frame, const Tab& tab, const widgets::VarLookup& lookup,
                  std::vector<Action>& actions);
void auth_section(Frame& frame, const Tab& tab, const widgets::VarLookup& lookup,
                  std::vector<Action>& actions, const AppState& state);

}  // namespace tavelin::app::ui::request
