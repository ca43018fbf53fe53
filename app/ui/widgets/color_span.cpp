#include "app/ui/widgets/color_span.hpp"

#include <algorithm>

namespace tavelin::app::ui::widgets {

Rgba Rgba::from_premultiplied(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a) noexcept {
    if (a == 0) return transparent;
    const auto straight = [a](std::uint8_t c) {
        return static_cast<std::uint8_t>(std::min(255, (c * 255 + a / 2) / a));
    };
    return Rgba{straight(r), straight(g), straight(b), a};
}

std::uint32_t Rgba::packed() const noexcept {
    // The toolkit's IM_COL32 layout: alpha in the high byte, red in the low one.
    return (static_cast<std::uint32_t>(a) << 24) | (static_cast<std::uint32_t>(b) << 16) |
           (static_cast<std::uint32_t>(g) << 8) | static_cast<std::uint32_t>(r);
}

}  // namespace tavelin::app::ui::widgets
