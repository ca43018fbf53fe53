#pragma once

// The colour of a method's label in the tree.

#include <string_view>

#include "app/ui/toolkit/toolkit.hpp"

namespace tavelin::app::ui::sidebar {

toolkit::Rgb method_colour(const toolkit::Toolkit& kit, std::string_view method);

}  // namespace tavelin::app::ui::sidebar
