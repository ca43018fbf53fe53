/*
 * Draws a table of characters once per font role and records a probe for each cell, so that a
 * glyph can be found by role and code point. draw_glyph_strip takes the characters from
 * strip_characters, measures the cells with the role's font and lets cell() draw and record them.
 */
#include "tests/ui/support/glyph_strip.hpp"

#include <imgui.h>

#include <fmt/format.h>

#include "app/ui/toolkit/glyphs.hpp"
#include "app/ui/toolkit/panels.hpp"

namespace tavelin::test_ui {

namespace {

namespace tk = app::ui::toolkit;

// The code point is padded to at least four hex digits: "!" in role 1 gives "glyph-1-U+0021". The
// cast gives fmt an integer to print as hex.
std::string cell_id(std::size_t role, char32_t c) {
    return fmt::format("glyph-{}-U+{:04X}", role, static_cast<std::uint32_t>(c));
}

// The Dummy reserves the cell and moves the layout on; the text is then painted centred over it
// through the draw list, which does not affect the layout. The position must be read before the
// Dummy. The probe keeps the text as passed in, not the form converted for the atlas.
void cell(tk::Toolkit& kit, std::string id, std::string_view text, float width, float height) {
    const ImVec2 at = ImGui::GetCursorScreenPos();
    ImGui::Dummy(ImVec2(width, height));
    const std::string shown = tk::atlas_text(text);
    const ImVec2 size = ImGui::CalcTextSize(shown.c_str(), nullptr, false);
    const tk::Rgb colour = kit.colours().normal;
    ImGui::GetWindowDrawList()->AddText(
        ImVec2(at.x + (width - size.x) / 2.0f, at.y + (height - size.y) / 2.0f), colour.packed(),
        shown.c_str());
    kit.record(tk::Probe{tk::ProbeKind::Label,
                         std::move(id),
                         std::string(text),
                         tk::Rect{at.x, at.y, width, height},
                         true,
                         false,
                         colour,
                         {}});
}

}  // namespace

std::u32string strip_characters() {
    std::u32string out;
    // Starts after the space, which would draw nothing: 94 characters from "!" to "~".
    for (char32_t c = U'!'; c <= U'~'; ++c) out.push_back(c);
    out += tk::ui_symbols;
    return out;
}

void draw_glyph_strip(tk::Toolkit& kit) {
    tk::RootWindow root;
    const std::u32string characters = strip_characters();
    ImGui::SetCursorScreenPos(ImVec2(root.area().x + kit.pt(8.0f), root.area().y + kit.pt(8.0f)));
    // Without spacing the cells touch, so the cursor after SameLine is exactly the next cell's
    // left edge and the wrap check needs only the cell's width.
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(0.0f, 0.0f));
    for (std::size_t role = 0; role < tk::font_role_count; ++role) {
        // Has to come before the measurements below, which read the current font.
        ImGui::PushFont(kit.font(static_cast<tk::FontRole>(role)));
        const float height = ImGui::GetTextLineHeight() + kit.pt(4.0f);
        const float width = ImGui::GetFontSize() * 1.5f;
        const float right = root.area().right() - kit.pt(8.0f);
        const float left = ImGui::GetCursorScreenPos().x;
        cell(kit, fmt::format("glyph-{}-fallback", role), "\uFFFD", width, height);
        for (const char32_t c : characters) {
            ImGui::SameLine();
            if (ImGui::GetCursorScreenPos().x + width > right) {
                // Wraps by hand: SameLine has put the cursor on the current row, so going back to
                // `left` and down by one cell height starts the next.
                ImGui::SetCursorScreenPos(ImVec2(left, ImGui::GetCursorScreenPos().y + height));
            }
            cell(kit, cell_id(role, c), tk::utf8(c), width, height);
        }
        ImGui::PopFont();
        ImGui::Dummy(ImVec2(0.0f, kit.pt(6.0f)));
    }
    ImGui::PopStyleVar();
}

}  // namespace tavelin::test_ui
