#pragma once

// The fields for request text with placeholders: the single-line field (URL, parameter, header,
// multipart and authorization rows), which explains the placeholder under the pointer in a hover
// text, and the multi-line editor (body text, request source).

#include <cstddef>
#include <string>
#include <string_view>

#include "app/model/tab_id.hpp"
#include "app/ui/toolkit/toolkit.hpp"
#include "app/ui/widgets/text_edit.hpp"
#include "app/ui/widgets/var_lookup.hpp"

namespace tavelin::app::ui::widgets {

// Which field it is, from frame to frame: the toolkit id and the probe id, "KEY-SECOND",
// "KEY-TAB-ROW" or "KEY-TAB".
struct FieldId {
    std::string text;

    FieldId(std::string_view key, std::string_view second);
    FieldId(std::string_view key, TabId tab, std::size_t row);
    FieldId(std::string_view key, TabId tab);
};

// What some callers ask of a field besides the common arguments.
struct FieldExtras {
    bool request_focus = false;  // take the keyboard this frame (the URL field's focus request)
    bool read_only = false;
};

// `width` in points. The hint shows while the text is empty (may be empty).
TextEditResult templated_field(toolkit::Toolkit& kit, std::string& text, const VarLookup& lookup,
                               std::string_view hint, float width, const FieldId& id,
                               const FieldExtras& extras = {});

// All the width available, `rows` rows high; `context` may be null (every placeholder counts as
// defined).
TextEditResult templated_editor(toolkit::Toolkit& kit, std::string& text, bool json,
                                const template_::VarContext* context, int rows, const FieldId& id,
                                const FieldExtras& extras = {});

// The byte offset `index` characters into the text; the text's length when it has fewer.
std::size_t char_to_byte(std::string_view text, std::size_t index);

// The hover text for the field's text with the pointer nearest to character `index`: the
// explanation of the placeholder that holds that position, or empty.
std::string field_hover_text(std::string_view text, std::size_t index, const VarLookup& lookup);

}  // namespace tavelin::app::ui::widgets
