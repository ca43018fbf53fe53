/*
 * Holds the dark and the light palette and picks one by a flag; the overload that takes a toolkit
 * reads the flag and the normal text colour from it and passes them on.
 */
#include "app/ui/widgets/syntax_colors.hpp"

namespace tavelin::app::ui::widgets {

namespace {

constexpr Rgba rgb(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    // Full alpha, so straight and premultiplied values are the same for these colours.
    return Rgba{r, g, b, 255};
}

}  // namespace

SyntaxColors SyntaxColors::for_theme(bool dark, toolkit::Rgb normal_text) {
    // The translucent highlights are written premultiplied, the way they were picked.
    if (dark) {
        // Designated initialisers must follow the order in which the struct declares its fields.
        // In the premultiplied entries no channel exceeds the alpha: 80, 67, 0 at alpha 80 is
        // about 255, 214, 0 at 31 percent.
        return SyntaxColors{
            .text = Rgba::opaque(normal_text),
            .json_key = rgb(156, 220, 254),
            .json_string = rgb(206, 145, 120),
            .json_number = rgb(181, 206, 168),
            .json_literal = rgb(86, 156, 214),
            .json_punctuation = rgb(160, 160, 160),
            .variable = rgb(78, 201, 176),
            .undefined_variable = rgb(244, 71, 71),
            .match = Rgba::from_premultiplied(80, 67, 0, 80),
            .current_match = Rgba::from_premultiplied(160, 88, 0, 160),
            .line_number = rgb(128, 128, 128),
        };
    }
    return SyntaxColors{
        .text = Rgba::opaque(normal_text),
        .json_key = rgb(0, 69, 138),
        .json_string = rgb(163, 21, 21),
        .json_number = rgb(9, 134, 88),
        .json_literal = rgb(0, 0, 255),
        .json_punctuation = rgb(96, 96, 96),
        .variable = rgb(0, 128, 112),
        .undefined_variable = rgb(208, 0, 0),
        .match = Rgba::from_premultiplied(128, 108, 0, 128),
        .current_match = Rgba::from_premultiplied(192, 105, 0, 192),
        .line_number = rgb(112, 112, 112),
    };
}

SyntaxColors SyntaxColors::for_theme(const toolkit::Toolkit& kit) {
    return for_theme(kit.dark(), kit.colours().normal);
}

}  // namespace tavelin::app::ui::widgets
