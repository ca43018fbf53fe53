#pragma once

// What a screenshot shows inside a rectangle: its background (the most common colour), its ink
// (pixels that differ from the background) with the colour that differs most, which for text is
// a pixel the glyph covers whole and so the text's own colour, the ink's bounding box, and a hash
// of the ink's shape relative to the rectangle for telling two glyphs apart.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tavelin::test_ui::shot {

struct Colour {
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;
    friend bool operator==(const Colour&, const Colour&) = default;
};

// Rows from the top, four bytes a pixel.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;

    Colour at(int x, int y) const;
};

struct Box {
    int x = 0;
    int y = 0;
    int w = 0;
    int h = 0;
    friend bool operator==(const Box&, const Box&) = default;
};

struct Sample {
    Colour background;
    Colour ink;               // the background's colour when there is no ink
    int ink_pixels = 0;       // pixels at least a quarter of the way from background to ink
    Box ink_box;              // of those pixels
    std::uint64_t shape = 0;  // hash of where those pixels are, relative to the rectangle
};

// The rectangle is clipped to the image.
Sample sample(const Image& image, Box box);

// "#rrggbb", and back (none for anything else).
std::string hex(Colour c);
bool parse_hex(std::string_view text, Colour& out);

// Whether every channel is within `tolerance`.
bool near(Colour a, Colour b, int tolerance);

}  // namespace tavelin::test_ui::shot
