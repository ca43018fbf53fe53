#pragma once

// The choice widgets of the request editor (selectable labels, radio buttons, check boxes and
// combo boxes), each reporting itself to the probe registry like the toolkit's own widgets.
//
// Threading: the UI thread, inside a frame.

#include <string_view>

#include "app/ui/toolkit/toolkit.hpp"

namespace tavelin::app::ui::request {

// True when clicked, also when already selected.
bool selectable(toolkit::Toolkit& kit, std::string_view text, bool selected, std::string_view id);

// True when clicked, also when already selected.
bool radio(toolkit::Toolkit& kit, std::string_view text, bool selected, std::string_view id);

// Flips `ticked` when clicked; true then. An empty text draws the box alone.
bool checkbox(toolkit::Toolkit& kit, std::string_view text, bool& ticked, std::string_view id);

// A combo box `width` points wide showing `preview`; true while its list is open, and then
// end_combo() must follow the list's entries.
bool begin_combo(toolkit::Toolkit& kit, std::string_view preview, float width, std::string_view id);
void end_combo();

// Widths, for placing a row before drawing it.
float selectable_width(const toolkit::Toolkit& kit, std::string_view text);
float radio_width(const toolkit::Toolkit& kit, std::string_view text);

// Places the next item of a row, `width` pixels wide, beside the last one, or at the start of
// the next line when it would pass the right edge of the room there is; a narrow window then
// shows every choice.
void next_in_row(float width);

// A small "×" button (hover text "Remove" when `hover` is set), centred on the height of the
// fields beside it; true when clicked.
bool remove_button(toolkit::Toolkit& kit, std::string_view id, bool hover);

// An empty label, standing in a table cell that holds nothing.
void empty_cell();

}  // namespace tavelin::app::ui::request
