#pragma once

// The toolkit's own controls (radio buttons, check boxes, drag values, sliders) as the tool
// windows use them: drawn with a hidden toolkit id and reported to the probes with their id,
// their text and whether they are on.

#include <cstdint>
#include <string_view>

#include "app/ui/toolkit/toolkit.hpp"
#include "app/ui/windows/settings_values.hpp"

namespace tavelin::app::ui::windows {

// True when clicked while off.
bool radio(toolkit::Toolkit& kit, std::string_view text, bool active, std::string_view id);
// True when clicked; `value` is flipped then.
bool checkbox(toolkit::Toolkit& kit, std::string_view text, bool& value, std::string_view id);
// The width in points of drag values, sliders and fields. Fixed: the toolkit's default follows
// the window's width, which in a window sized to its content grows it frame after frame.
inline constexpr float settings_control_width = 260.0f;

// A whole-number drag value, 0.25 per point, held to the range; true when it moved.
bool drag_count(toolkit::Toolkit& kit, std::string_view id, std::uint64_t& value, CountRange range,
                std::string_view suffix = {});
// The font-size slider over whole percentages; `zoom` is rewritten only when it moved.
bool zoom_slider(toolkit::Toolkit& kit, std::string_view id, float& zoom);

}  // namespace tavelin::app::ui::windows
