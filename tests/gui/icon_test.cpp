/*
 * Decodes the bundled icon and several unsuitable inputs, and checks that decode_icon accepts only
 * a PNG of the expected size. A good icon comes back as RGBA pixels, a bad one as an error whose
 * kind tells a wrong format from a wrong size.
 */
#include "gui/icon.hpp"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace tavelin::gui {
namespace {

// A valid PNG of one red pixel: right format, wrong size.
constexpr std::array<unsigned char, 70> one_pixel_png{
    0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48,
    0x44, 0x52, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x08, 0x06, 0x00, 0x00,
    0x00, 0x1f, 0x15, 0xc4, 0x89, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x44, 0x41, 0x54, 0x78,
    0x9c, 0x63, 0xf8, 0xcf, 0xc0, 0xf0, 0x1f, 0x00, 0x05, 0x00, 0x01, 0xff, 0x89, 0x99,
    0x3d, 0x1d, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};

// Pixels lie row by row with four bytes each, alpha last. In a 256 wide icon the pixel at 128, 128
// has its alpha at (128 * 256 + 128) * 4 + 3 = 131587. The caller keeps x and y inside the icon.
std::uint8_t alpha_at(const Icon& icon, int x, int y) {
    return icon.rgba[static_cast<std::size_t>((y * icon.width + x) * 4 + 3)];
}

TEST(Icon, TheBundledIconDecodesTo256By256Rgba) {
    const auto icon = decode_icon(bundled_icon_png());
    ASSERT_TRUE(icon.has_value());
    EXPECT_EQ(icon->width, 256);
    EXPECT_EQ(icon->height, 256);
    // Fatal on failure, because the alpha checks below index into these 262144 bytes.
    ASSERT_EQ(icon->rgba.size(), 256u * 256u * 4u);
    // A rounded tile: clear corners, an opaque middle.
    EXPECT_EQ(alpha_at(*icon, 0, 0), 0);
    EXPECT_EQ(alpha_at(*icon, 255, 255), 0);
    EXPECT_EQ(alpha_at(*icon, 128, 128), 255);
}

TEST(Icon, AnythingElseIsRefused) {
    // The start of the PNG is intact, so a look at its signature alone would not be enough to
    // refuse it.
    std::vector<unsigned char> cut(bundled_icon_png().begin(), bundled_icon_png().begin() + 100);
    // A GIF that stb_image would happily decode is still not a PNG.
    const std::vector<unsigned char> gif{'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0, 0, 0, ';'};
    struct Case {
        const char* name;
        std::span<const unsigned char> bytes;
        IconError::Kind kind;
    };
    // The spans only point at the arrays above, which have to outlive this table.
    const Case cases[] = {
        {"empty", {}, IconError::Kind::NotPng},
        {"gif", gif, IconError::Kind::NotPng},
        {"cut short", cut, IconError::Kind::NotPng},
        {"one pixel", one_pixel_png, IconError::Kind::WrongSize},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto icon = decode_icon(c.bytes);
        ASSERT_FALSE(icon.has_value());
        EXPECT_EQ(icon.error().kind, c.kind);
    }
    EXPECT_EQ(IconError{IconError::Kind::NotPng}.message(), "the bundled icon is a PNG");
}

}  // namespace
}  // namespace tavelin::gui
