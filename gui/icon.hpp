#pragma once

// The window's icon: a PNG of our own (gui/icon.png, drawn by scripts/draw-icon.py), built into
// the program and decoded at start-up.

#include <cstdint>
#include <expected>
#include <span>
#include <string_view>
#include <vector>

namespace tavelin::gui {

struct Icon {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;  // width * height pixels, 8 bits per channel, rows top first
};

struct IconError {
    enum class Kind { NotPng, WrongSize };
    Kind kind = Kind::NotPng;

    std::string_view message() const;
    bool operator==(const IconError&) const = default;
};

inline constexpr int icon_size = 256;

// The PNG bytes built into the program.
std::span<const unsigned char> bundled_icon_png();

// Decodes a PNG of icon_size x icon_size pixels into RGBA; any other image is refused.
std::expected<Icon, IconError> decode_icon(std::span<const unsigned char> png);

}  // namespace tavelin::gui
