/*
 * Paints a row from left to right: a section's characters are decoded to sum their advances, its
 * background is filled, its text is drawn, and x moves on by the measured width. That width comes
 * from the layout's font rather than from ImGui's drawing, so the backgrounds, the texts and the
 * returned boxes share one set of positions.
 */
#include "app/ui/response/row_paint.hpp"

#include <imgui.h>

#include "app/ui/toolkit/glyphs.hpp"
#include "app/ui/widgets/utf8.hpp"

namespace tavelin::app::ui::response {

std::vector<SectionBox> paint_row(ImDrawList& draw, ImFont& font, const ImVec2& at,
                                  const widgets::TextLayout& layout, float row_height) {
    const std::string& text = layout.text();
    std::vector<SectionBox> boxes;
    boxes.reserve(layout.sections().size());
    float x = at.x;
    // Sections in text order, measured as they go: one pass over the row, however many spans.
    for (const widgets::TextSection& section : layout.sections()) {
        float width = 0.0f;
        // The loop has no step of its own: the decoded length moves i, so a two-byte character
        // adds one advance and skips two bytes.
        for (std::size_t i = section.start; i < section.end;) {
            const widgets::utf8::Decoded d = widgets::utf8::decode(text, i);
            width += layout.font().advance(d.code_point);
            i += d.length;
        }
        // Filled before the text, since a draw list paints in the order of its calls and a later
        // fill would cover the letters.
        if (section.background.a > 0)
            draw.AddRectFilled(ImVec2(x, at.y), ImVec2(x + width, at.y + row_height),
                               section.background.packed());
        const std::string_view piece =
            std::string_view(text).substr(section.start, section.end - section.start);
        if (toolkit::needs_atlas_mapping(piece)) {
            const std::string mapped = toolkit::atlas_text(piece);
            draw.AddText(&font, font.FontSize, ImVec2(x, at.y), section.colour.packed(), mapped.data(),
                         mapped.data() + mapped.size());
        } else {
            draw.AddText(&font, font.FontSize, ImVec2(x, at.y), section.colour.packed(), piece.data(),
                         piece.data() + piece.size());
        }
        boxes.push_back(SectionBox{x, width});
        // From x = 10, sections 30 and 50 wide get boxes at 10 and 40.
        x += width;
    }
    return boxes;
}

}  // namespace tavelin::app::ui::response
