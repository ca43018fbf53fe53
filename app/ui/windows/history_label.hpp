#pragma once

// A label in a colour that no text style has (a status or a method colour), reported to the
// probes like the toolkit's own labels.

#include <string_view>

#include "app/ui/toolkit/toolkit.hpp"

namespace tavelin::app::ui::windows {

void coloured_label(toolkit::Toolkit& kit, std::string_view text, toolkit::Rgb colour, toolkit::FontRole font,
                    std::string_view id);

}  // namespace tavelin::app::ui::windows
