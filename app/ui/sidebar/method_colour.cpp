/*
 * Gives every method the toolkit's normal text colour, whatever its name.
 */
#include "app/ui/sidebar/method_colour.hpp"

namespace tavelin::app::ui::sidebar {

toolkit::Rgb method_colour(const toolkit::Toolkit& kit, std::string_view /*method*/) {
    return kit.colours().normal;
}

}  // namespace tavelin::app::ui::sidebar
