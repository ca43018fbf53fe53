#pragma once

// The light and dark visuals: the text colours the UI names (normal, weak, strong, warning,
// error, link), the selection, the backgrounds, and the toolkit's style built from them at a
// scale. All colours are opaque RGB.

#include <cstdint>

#include "app/model/settings.hpp"

struct ImGuiStyle;

namespace tavelin::app::ui::toolkit {

struct Rgb {
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;

    // The toolkit's packed form, opaque.
    std::uint32_t packed() const noexcept;
    friend bool operator==(const Rgb&, const Rgb&) = default;
};

struct Palette {
    Rgb background;  // windows and the central area
    Rgb panel;       // the menu and status bars
    Rgb normal;      // body text
    Rgb weak;        // notes, hints, tips, empty-state lines
    Rgb strong;      // headings, names, totals
    Rgb warning;
    Rgb error;  // error text and destructive buttons
    Rgb link;
    Rgb selection;  // the background of selected rows and text
    Rgb widget;     // a button's or field's background
    Rgb widget_hovered;
    Rgb widget_active;
    Rgb border;
};

const Palette& palette(bool dark);

// Whether the theme shows dark: System follows what the desktop prefers.
constexpr bool theme_is_dark(Theme theme, bool system_dark) {
    return theme == Theme::Dark || (theme == Theme::System && system_dark);
}

// The toolkit's style for the palette, its sizes multiplied by `scale` (pixels per point).
void apply_style(ImGuiStyle& style, bool dark, float scale);

}  // namespace tavelin::app::ui::toolkit
