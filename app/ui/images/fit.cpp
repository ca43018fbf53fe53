/*
 * Scales a picture by the smallest of 1, the width ratio and the height ratio: 200 × 100 in an
 * area of 100 × 100 gets 0.5 and becomes 100 × 50.
 */
#include "app/ui/images/fit.hpp"

#include <algorithm>

namespace tavelin::app::ui::images {

Extent fit(Extent picture, Extent area) noexcept {
    // Keeps the divisions below from dividing by zero.
    if (picture.width <= 0.0f || picture.height <= 0.0f) return Extent{};
    const float factor = std::min(
        {1.0f, std::max(area.width, 0.0f) / picture.width, std::max(area.height, 0.0f) / picture.height});
    return Extent{picture.width * factor, picture.height * factor};
}

}  // namespace tavelin::app::ui::images
