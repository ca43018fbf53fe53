#pragma once

// The Cookies window's body: the cookies of the current collection's jar, each deleted with
// its "×", all with "Clear all".

#include <span>
#include <vector>

#include "app/model/action.hpp"
#include "app/ui/show.hpp"
#include "core/cookies/jar.hpp"

namespace tavelin::app::ui::windows {

// `jar`: none when the current collection (or the requests outside any) has no jar yet.
void cookies_window(Frame& frame, const cookies::CookieJar* jar, std::vector<Action>& actions);

// The rows of the grid "cookies"; a row's "×" is "cookie-delete-{index}".
void cookie_rows(Frame& frame, std::span<const cookies::Cookie> cookies, std::vector<Action>& actions);

}  // namespace tavelin::app::ui::windows
