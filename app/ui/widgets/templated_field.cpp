/*
 * Wraps text_edit for request text: both functions fill the options for one frame, pick a layouter
 * that colours placeholders and pass the caller's string through to be edited in place. The
 * single-line field then maps the character under the pointer to a byte offset, finds the
 * placeholder holding it and shows its explanation.
 */
#include "app/ui/widgets/templated_field.hpp"

#include <fmt/format.h>

#include "app/ui/toolkit/widgets.hpp"
#include "app/ui/widgets/hover_text.hpp"
#include "app/ui/widgets/layouter.hpp"
#include "app/ui/widgets/syntax_colors.hpp"
#include "app/ui/widgets/utf8.hpp"
#include "core/template/template.hpp"

namespace tavelin::app::ui::widgets {

FieldId::FieldId(std::string_view key, std::string_view second) : text(fmt::format("{}-{}", key, second)) {}
FieldId::FieldId(std::string_view key, TabId tab, std::size_t row)
    : text(fmt::format("{}-{}-{}", key, tab, row)) {}
FieldId::FieldId(std::string_view key, TabId tab) : text(fmt::format("{}-{}", key, tab)) {}

std::size_t char_to_byte(std::string_view text, std::size_t index) {
    return utf8::byte_of_char(text, index);
}

std::string field_hover_text(std::string_view text, std::size_t index, const VarLookup& lookup) {
    // The index counts characters but placeholders are given in bytes: after one two-byte letter,
    // character 1 is byte 2.
    const std::size_t offset = char_to_byte(text, index);
    for (const template_::Placeholder& p : template_::placeholders(text)) {
        // The end is exclusive: a placeholder over bytes 4 to 9 answers for offsets 4 through 8,
        // and 9 belongs to what follows.
        if (p.start <= offset && offset < p.end) return variable_hover_text(lookup, p.name);
    }
    return {};
}

TextEditResult templated_field(toolkit::Toolkit& kit, std::string& text, const VarLookup& lookup,
                               std::string_view hint, float width, const FieldId& id,
                               const FieldExtras& extras) {
    const SyntaxColors colours = SyntaxColors::for_theme(kit);
    TextEditOptions options;
    options.id = id.text;
    options.hint = hint;
    options.width = width;
    options.font = toolkit::FontRole::Mono;
    options.layouter = layouter::single_line(&lookup.context, colours);
    options.request_focus = extras.request_focus;
    options.read_only = extras.read_only;
    const TextEditResult result = text_edit(kit, text, options);
    if (result.hovered && result.hovered_char) {
        // Looked up in the text as it stands after text_edit, which is the text hovered_char was
        // measured in, even when a key changed it this frame.
        const std::string hover = field_hover_text(text, *result.hovered_char, lookup);
        if (!hover.empty()) toolkit::hover_text(kit, hover);
    }
    return result;
}

TextEditResult templated_editor(toolkit::Toolkit& kit, std::string& text, bool json,
                                const template_::VarContext* context, int rows, const FieldId& id,
                                const FieldExtras& extras) {
    const SyntaxColors colours = SyntaxColors::for_theme(kit);
    TextEditOptions options;
    options.id = id.text;
    options.multiline = true;
    options.rows = rows;
    options.width = fill_width;
    options.font = toolkit::FontRole::Mono;
    options.layouter = layouter::editor(json, context, colours);
    options.request_focus = extras.request_focus;
    options.read_only = extras.read_only;
    return text_edit(kit, text, options);
}

}  // namespace tavelin::app::ui::widgets
