/*
 * Thin adapters over the text widgets: each lets the widget edit the caller's string in place and
 * hands back only the changed flag of its result, so a table can merge many fields into one bool.
 */
#include "app/ui/request/fields.hpp"

#include <fmt/format.h>

#include "app/ui/widgets/text_edit.hpp"

namespace tavelin::app::ui::request {

std::string row_id(std::string_view key, TabId tab, std::size_t row) {
    return widgets::FieldId(key, tab, row).text;
}

std::string salted_id(std::string_view key, std::string_view salt) {
    return widgets::FieldId(key, salt).text;
}

bool field_changed(toolkit::Toolkit& kit, std::string& text, const widgets::VarLookup& lookup,
                   std::string_view hint, float width, const widgets::FieldId& id) {
    return widgets::templated_field(kit, text, lookup, hint, width, id).changed;
}

bool plain_field(toolkit::Toolkit& kit, std::string& text, float width, std::string_view id) {
    return widgets::text_edit(kit, text, widgets::TextEditOptions{.id = id, .width = width}).changed;
}

// The widget takes the context by pointer, but the reference here obliges each caller to have one.
bool editor_changed(toolkit::Toolkit& kit, std::string& text, bool json, const template_::VarContext& context,
                    int rows, const widgets::FieldId& id) {
    return widgets::templated_editor(kit, text, json, &context, rows, id).changed;
}

}  // namespace tavelin::app::ui::request
