#pragma once

// The small pieces the sidebar is drawn with besides the toolkit's widgets: menu entries, a
// clickable name, an expand arrow, and probes for the toolkit's own rows.
//
// Threading: the UI thread, inside a frame.

#include <string_view>

#include "app/ui/toolkit/toolkit.hpp"

namespace tavelin::app::ui::sidebar {

// One entry of a context menu: a plain full-width entry that closes the menu when clicked.
bool menu_item(toolkit::Toolkit& kit, std::string_view text, std::string_view id,
               std::string_view hover = {});

// Reports the item drawn last as a probe.
void record_item(const toolkit::Toolkit& kit, toolkit::ProbeKind kind, std::string_view id,
                 std::string_view text, toolkit::Rgb colour, bool selected = false);

// Reports an item at `rect` as a probe.
void record_rect(const toolkit::Toolkit& kit, toolkit::ProbeKind kind, std::string_view id,
                 std::string_view text, toolkit::Rect rect, toolkit::Rgb colour, bool selected = false);

struct Clicks {
    bool primary = false;
    bool secondary = false;
};
// Text in the strong font that senses clicks; `highlighted` draws it in the strong colour and
// underlined, otherwise it takes the normal colour.
Clicks clickable_name(toolkit::Toolkit& kit, std::string_view text, std::string_view id, bool highlighted);

// An expand arrow the height of a button row, pointing down while `open`; true when clicked.
bool expand_arrow(toolkit::Toolkit& kit, std::string_view id, bool open);

}  // namespace tavelin::app::ui::sidebar
