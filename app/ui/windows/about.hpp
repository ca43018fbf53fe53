#pragma once

// The About window's body: the program and its version, what it is for, the transfer
// library's version and the main window's shortcuts. It reads no state and appends nothing.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/ui/show.hpp"

namespace tavelin::app::ui::windows {

// "tavelin {version}".
std::string about_heading();

// The "keys" grid: key text and meaning, one row per shortcut, in the table's order.
std::vector<std::pair<std::string_view, std::string_view>> about_rows();

void about_window(Frame& frame);

}  // namespace tavelin::app::ui::windows
