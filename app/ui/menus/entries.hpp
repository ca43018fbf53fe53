#pragma once

// The widgets that menus, drop-downs and combo boxes are made of. Each draws its text itself
// (mapped for the atlas), so that a text holding "##" (a path, an environment or tab name) is
// shown whole and never read as a toolkit id, and each reports a probe when a registry is
// attached.
//
// Threading: the UI thread, inside a frame.

#include <optional>
#include <string_view>

#include "app/ui/toolkit/fonts.hpp"
#include "app/ui/toolkit/probes.hpp"
#include "app/ui/toolkit/toolkit.hpp"
#include "app/ui/toolkit/widgets.hpp"

namespace tavelin::app::ui::menus {

// A menu button of a menu bar (or a submenu inside a menu); true while its drop-down is open,
// and then the caller draws the body and calls end_menu().
bool begin_menu(toolkit::Toolkit& kit, std::string_view text, std::string_view id = {});
void end_menu();

struct EntryOptions {
    std::string_view id;  // the toolkit id and the probe's; empty: the text
    bool enabled = true;
    bool selected = false;
    toolkit::TextStyle style = toolkit::TextStyle::Normal;
    std::optional<toolkit::Rgb> colour;  // instead of the style's colour
};
// One entry of a menu or drop-down, as wide as the menu. True in the frame it is clicked; the
// menu it is in then closes in that frame. A disabled entry is drawn greyed and never clicks.
bool entry(toolkit::Toolkit& kit, std::string_view text, const EntryOptions& options = {});

// A check box that keeps its menu open; flips `ticked` and returns true when clicked.
bool check(toolkit::Toolkit& kit, std::string_view text, bool& ticked, std::string_view id = {});

struct ComboFace {
    std::string_view text;
    toolkit::Rgb colour;
    toolkit::FontRole font = toolkit::FontRole::Body;
};
// A combo box `width` pixels wide whose closed face shows `face` (clipped before the arrow).
// True while its drop-down is open; then the caller draws the entries and calls end_combo().
// Its probe is `id`; the face's text alone is the probe "{id}-face".
bool begin_combo(toolkit::Toolkit& kit, std::string_view id, float width, const ComboFace& face);
void end_combo();

// A probe for an item whose rect the caller knows.
void record(const toolkit::Toolkit& kit, toolkit::ProbeKind kind, std::string_view id, std::string_view text,
            toolkit::Rect rect, toolkit::Rgb colour, bool enabled = true, bool selected = false);

}  // namespace tavelin::app::ui::menus
