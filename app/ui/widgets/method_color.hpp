#pragma once

// The colour of a method label: URL bar, method menu, request rows of the tree, history rows.

#include <string_view>

#include "app/ui/toolkit/visuals.hpp"

namespace tavelin::app::ui::widgets {

// Exact, case-sensitive: "get" and custom methods take the grey of any other method.
toolkit::Rgb method_color(std::string_view method, bool dark);

}  // namespace tavelin::app::ui::widgets
