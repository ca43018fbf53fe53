#include "app/ui/windows/cookies.hpp"

namespace tavelin::app::ui::windows {

void cookies_window(Frame& /*frame*/, const cookies::CookieJar* /*jar*/, std::vector<Action>& /*actions*/) {}

}  // namespace tavelin::app::ui::windows
