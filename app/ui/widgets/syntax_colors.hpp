#pragma once

// The per-theme palette of syntax colouring: JSON tokens, placeholders, search matches and line
// numbers, chosen each frame by the theme's dark-mode flag.

#include "app/ui/toolkit/toolkit.hpp"
#include "app/ui/widgets/color_span.hpp"

namespace tavelin::app::ui::widgets {

struct SyntaxColors {
    Rgba text;
    Rgba json_key;
    Rgba json_string;
    Rgba json_number;
    Rgba json_literal;
    Rgba json_punctuation;
    Rgba variable;
    Rgba undefined_variable;
    Rgba match;
    Rgba current_match;
    Rgba line_number;

    // The dark or the light column, with `text` the theme's normal text colour.
    static SyntaxColors for_theme(bool dark, toolkit::Rgb normal_text);
    // For the toolkit's current theme.
    static SyntaxColors for_theme(const toolkit::Toolkit& kit);

    friend bool operator==(const SyntaxColors&, const SyntaxColors&) = default;
};

}  // namespace tavelin::app::ui::widgets
