#include "app/ui/windows/quick_open_field.hpp"

#include "app/ui/toolkit/widgets.hpp"

namespace tavelin::app::ui::windows {

bool quick_open_field(Frame& frame, std::string& query) {
    toolkit::label(*frame.toolkit, query.empty() ? "Type to find a request\u2026" : query,
                   toolkit::TextStyle::Weak, "quick-open");
    return false;
}

}  // namespace tavelin::app::ui::windows
