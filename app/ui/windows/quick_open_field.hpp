#pragma once

// Quick open's query field: one line over the full width, id "quick-open", with its hint. It
// asks for the keyboard focus whenever it lacks it, so typing always goes to it.

#include <string>

#include "app/ui/show.hpp"

namespace tavelin::app::ui::windows {

// True in the frame its text changed.
bool quick_open_field(Frame& frame, std::string& query);

}  // namespace tavelin::app::ui::windows
