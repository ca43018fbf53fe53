#pragma once

// The request editor's text fields, reduced to what its tables need: whether the text changed
// in this frame. Ids are a key joined with a tab's id and a row, or with a salt; they keep every
// field's cursor and focus apart.
//
// Threading: the UI thread, inside a frame.

#include <cstddef>
#include <string>
#include <string_view>

#include "app/model/tab_id.hpp"
#include "app/ui/toolkit/toolkit.hpp"
#include "app/ui/widgets/templated_field.hpp"
#include "app/ui/widgets/var_lookup.hpp"

namespace tavelin::app::ui::request {

// The probe ids of widgets::FieldId: "{key}-{tab}-{row}" and "{key}-{salt}".
std::string row_id(std::string_view key, TabId tab, std::size_t row);
std::string salted_id(std::string_view key, std::string_view salt);

bool field_changed(toolkit::Toolkit& kit, std::string& text, const widgets::VarLookup& lookup,
                   std::string_view hint, float width, const widgets::FieldId& id);
// A single-line field without placeholder colours, `width` points wide.
bool plain_field(toolkit::Toolkit& kit, std::string& text, float width, std::string_view id);
// Takes the width available; `rows` lines are visible.
bool editor_changed(toolkit::Toolkit& kit, std::string& text, bool json, const template_::VarContext& context,
                    int rows, const widgets::FieldId& id);

}  // namespace tavelin::app::ui::request
