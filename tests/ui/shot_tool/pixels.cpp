/*
 * Reduces a rectangle of an RGBA picture to a Sample and converts and compares colours. Sampling
 * clips the rectangle, then walks it three times, and the order matters: the most frequent colour
 * becomes the background, the pixel farthest from it sets the ink colour and the scale, and only
 * then can pixels be judged as ink, counted, boxed and hashed.
 */
#include "tests/ui/shot_tool/pixels.hpp"

#include <algorithm>
#include <cstdlib>
#include <map>

#include <fmt/format.h>

namespace tavelin::test_ui::shot {

namespace {

// Ranges from 0 to 765. The channels are promoted to int, so a difference can go negative before
// abs.
int distance(Colour a, Colour b) {
    return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
}

std::uint32_t key(Colour c) {
    return (static_cast<std::uint32_t>(c.r) << 16) | (static_cast<std::uint32_t>(c.g) << 8) | c.b;
}

}  // namespace

// Unchecked: x and y must lie inside the image. The fourth byte of the pixel is ignored.
Colour Image::at(int x, int y) const {
    const std::size_t i =
        (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4;
    return Colour{rgba[i], rgba[i + 1], rgba[i + 2]};
}

Sample sample(const Image& image, Box box) {
    const int x0 = std::clamp(box.x, 0, image.width);
    const int y0 = std::clamp(box.y, 0, image.height);
    const int x1 = std::clamp(box.x + box.w, 0, image.width);
    const int y1 = std::clamp(box.y + box.h, 0, image.height);
    Sample out;
    // An empty box, or one wholly outside, gives a default Sample.
    if (x0 >= x1 || y0 >= y1) return out;

    std::map<std::uint32_t, int> counts;
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) ++counts[key(image.at(x, y))];
    }
    // The map is ordered by packed colour, so a tie goes to the smallest key: black beats white.
    const auto most = std::ranges::max_element(counts, {}, [](const auto& entry) { return entry.second; });
    out.background =
        Colour{static_cast<std::uint8_t>(most->first >> 16), static_cast<std::uint8_t>(most->first >> 8),
               static_cast<std::uint8_t>(most->first)};
    out.ink = out.background;
    int strongest = 0;
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            const int d = distance(image.at(x, y), out.background);
            if (d > strongest) {
                strongest = d;
                out.ink = image.at(x, y);
            }
        }
    }
    if (strongest < 24) return out;  // nothing drawn that stands out

    // Starts inside out, so the first ink pixel sets all four edges.
    int left = x1;
    int top = y1;
    int right = x0;
    int bottom = y0;
    std::uint64_t hash = 1469598103934665603ULL;
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            // Multiplying avoids integer division: with strongest 490, a distance of 123 counts
            // (492) and 122 does not (488).
            if (distance(image.at(x, y), out.background) * 4 < strongest) continue;
            ++out.ink_pixels;
            left = std::min(left, x);
            top = std::min(top, y);
            // Right and bottom are exclusive, so a single pixel gives a 1 by 1 box.
            right = std::max(right, x + 1);
            bottom = std::max(bottom, y + 1);
            hash = (hash ^ static_cast<std::uint64_t>((y - y0) * 4096 + (x - x0))) * 1099511628211ULL;
        }
    }
    out.ink_box = Box{left, top, right - left, bottom - top};
    out.shape = hash;
    return out;
}

std::string hex(Colour c) {
    return fmt::format("#{:02x}{:02x}{:02x}", c.r, c.g, c.b);
}

bool parse_hex(std::string_view text, Colour& out) {
    if (text.size() != 7 || text[0] != '#') return false;
    unsigned int value = 0;
    for (const char ch : text.substr(1)) {
        value <<= 4;
        if (ch >= '0' && ch <= '9') {
            value |= static_cast<unsigned int>(ch - '0');
        } else if (ch >= 'a' && ch <= 'f') {
            value |= static_cast<unsigned int>(ch - 'a' + 10);
        } else {
            return false;
        }
    }
    out = Colour{static_cast<std::uint8_t>(value >> 16), static_cast<std::uint8_t>(value >> 8),
                 static_cast<std::uint8_t>(value)};
    return true;
}

bool near(Colour a, Colour b, int tolerance) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
           std::abs(a.b - b.b) <= tolerance;
}

}  // namespace tavelin::test_ui::shot
