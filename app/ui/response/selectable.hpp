#pragma once

// A selectable label the width of its text, reported as a probe with its selected state.
//
// Threading: the UI thread, inside a frame.

#include <string_view>

#include "app/ui/toolkit/toolkit.hpp"

namespace tavelin::app::ui::response {

// True in the frame it is clicked.
bool selectable(toolkit::Toolkit& kit, std::string_view text, bool selected, std::string_view id);

// A vertical line between two groups of a row.
void row_separator();

}  // namespace tavelin::app::ui::response
