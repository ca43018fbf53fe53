#pragma once

// Colours with alpha, and one coloured byte range of a text: the unit in which placeholder
// colouring, JSON colouring and search highlighting reach the text layout.

#include <cstddef>
#include <cstdint>

#include "app/ui/toolkit/visuals.hpp"

namespace tavelin::app::ui::widgets {

// Straight (not premultiplied) alpha, as the toolkit takes colours.
struct Rgba {
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;
    std::uint8_t a = 255;

    static constexpr Rgba opaque(toolkit::Rgb c) noexcept { return Rgba{c.r, c.g, c.b, 255}; }
    // From a colour whose channels were multiplied by its alpha.
    static Rgba from_premultiplied(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a) noexcept;
    // The toolkit's packed form.
    std::uint32_t packed() const noexcept;
    toolkit::Rgb rgb() const noexcept { return toolkit::Rgb{r, g, b}; }

    friend bool operator==(const Rgba&, const Rgba&) = default;
};

inline constexpr Rgba transparent{0, 0, 0, 0};

struct ColorSpan {
    std::size_t start = 0;  // byte offset, inclusive
    std::size_t end = 0;    // byte offset, exclusive
    Rgba color;

    friend bool operator==(const ColorSpan&, const ColorSpan&) = default;
};

}  // namespace tavelin::app::ui::widgets
