#pragma once

// The glyph strip: every character that the UI's own texts use (printable ASCII and the symbols
// of glyphs.hpp), each in a cell of its own, in every font role, and U+FFFD (what a character
// missing from the atlas draws as) at the start of each row for comparison. Each cell is a probe
// "glyph-{role}-{code point}", e.g. "glyph-0-U+2026"; the reference is "glyph-{role}-fallback".

#include <string>
#include <vector>

#include "app/ui/toolkit/toolkit.hpp"

namespace tavelin::test_ui {

// The characters in the strip's order.
std::u32string strip_characters();

// Draws the strip as the frame's only window.
void draw_glyph_strip(app::ui::toolkit::Toolkit& kit);

}  // namespace tavelin::test_ui
