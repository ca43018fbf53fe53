#pragma once

// The cookies window's body: the jar of the current collection, or none when it has none yet.

#include <vector>

#include "app/model/action.hpp"
#include "app/ui/show.hpp"
#include "core/cookies/jar.hpp"

namespace tavelin::app::ui::windows {

void cookies_window(Frame& frame, const cookies::CookieJar* jar, std::vector<Action>& actions);

}  // namespace tavelin::app::ui::windows
