// The screenshot tool's own parts: its options and what it reads from pixels.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/ui/shot_tool/options.hpp"
#include "tests/ui/shot_tool/pixels.hpp"

namespace tavelin::test_ui::shot {
namespace {

// Repeated --sample values collect in a list, except "all", which sets its own flag and stays out
// of that list.
TEST(ShotTool, Options) {
    const std::vector<std::string_view> good{"--fixture", "welcome", "--theme",  "dark", "--zoom",   "2",
                                             "--out",     "a.png",   "--sample", "x",    "--sample", "all"};
    const auto options = parse_options(good);
    ASSERT_TRUE(options) << options.error();
    EXPECT_EQ(options->fixture, "welcome");
    EXPECT_EQ(options->theme, app::Theme::Dark);
    EXPECT_EQ(options->zoom, 2.0f);
    EXPECT_EQ(options->samples, (std::vector<std::string>{"x"}));
    EXPECT_TRUE(options->sample_all);

    // Incomplete lists, values out of range or with trailing characters, an option without its
    // value and an unknown option must each give an error instead of falling back to a default.
    const std::vector<std::vector<std::string_view>> bad{
        {"--fixture", "welcome"},
        {"--out", "a.png"},
        {"--fixture", "welcome", "--out", "a.png", "--theme", "blue"},
        {"--fixture", "welcome", "--out", "a.png", "--zoom", "0"},
        {"--fixture", "welcome", "--out", "a.png", "--zoom", "2x"},
        {"--fixture", "welcome", "--out"},
        {"--what", "x"},
    };
    for (const auto& args : bad) EXPECT_FALSE(parse_options(args)) << args.size();
}

TEST(ShotTool, ClicksKeepTheirOrder) {
    const std::vector<std::string_view> args{"--fixture", "file_menu_open", "--out",   "a.png",
                                             "--click",   "menu-file",      "--click", "menu-recent"};
    const auto options = parse_options(args);
    ASSERT_TRUE(options) << options.error();
    EXPECT_EQ(options->clicks, (std::vector<std::string>{"menu-file", "menu-recent"}));
    // A trailing --click has no probe name to take, so the whole command line is refused.
    EXPECT_FALSE(parse_options(std::vector<std::string_view>{"--fixture", "x", "--out", "a.png", "--click"}));
}

// Builds an opaque image of one colour, against which any pixel set by put stands out as ink.
Image image(int width, int height, Colour fill) {
    Image out{width, height, std::vector<std::uint8_t>(static_cast<std::size_t>(width * height * 4))};
    for (int i = 0; i < width * height; ++i) {
        out.rgba[static_cast<std::size_t>(i * 4)] = fill.r;
        out.rgba[static_cast<std::size_t>(i * 4 + 1)] = fill.g;
        out.rgba[static_cast<std::size_t>(i * 4 + 2)] = fill.b;
        out.rgba[static_cast<std::size_t>(i * 4 + 3)] = 255;
    }
    return out;
}

// Leaves the fourth byte as it was; x and y must be inside the image.
void put(Image& img, int x, int y, Colour c) {
    const auto i = static_cast<std::size_t>((y * img.width + x) * 4);
    img.rgba[i] = c.r;
    img.rgba[i + 1] = c.g;
    img.rgba[i + 2] = c.b;
}

// Red is 50 + 220 + 220 = 490 from paper, which makes it the strongest ink. The edge pixel is 25 +
// 110 + 110 = 245 away, and 245 * 4 is not below 490, so it counts as the third ink pixel.
TEST(ShotTool, SampleFindsBackgroundInkAndShape) {
    const Colour paper{250, 250, 250};
    const Colour red{200, 30, 30};
    Image img = image(20, 10, paper);
    put(img, 5, 5, red);
    put(img, 6, 5, Colour{225, 140, 140});  // an edge pixel, half covered
    put(img, 5, 6, red);

    const Sample s = sample(img, Box{2, 2, 10, 6});
    EXPECT_EQ(s.background, paper);
    EXPECT_EQ(s.ink, red);
    EXPECT_EQ(s.ink_pixels, 3);
    EXPECT_EQ(s.ink_box, (Box{5, 5, 2, 2}));

    // The same shape elsewhere hashes the same relative to its box; another shape does not.
    Image moved = image(20, 10, paper);
    // The offsets inside the box match the first image: 13 - 10 and 5 - 2 give 3, 3, just as 5 - 2
    // and 5 - 2 did.
    put(moved, 13, 5, red);
    put(moved, 14, 5, Colour{225, 140, 140});
    put(moved, 13, 6, red);
    EXPECT_EQ(sample(moved, Box{10, 2, 10, 6}).shape, s.shape);
    // One more red pixel, at offset 5, 5, adds a step to the hash.
    put(moved, 15, 7, red);
    EXPECT_NE(sample(moved, Box{10, 2, 10, 6}).shape, s.shape);

    // Starts right of the drawn pixels, so only paper is left to sample.
    const Sample blank = sample(img, Box{12, 0, 8, 10});
    EXPECT_EQ(blank.ink_pixels, 0);
    EXPECT_EQ(blank.ink, paper);
    // Both edges clamp to the image's border, which leaves no width and takes the early return.
    EXPECT_EQ(sample(img, Box{30, 30, 5, 5}).ink_pixels, 0) << "outside the image";
}

TEST(ShotTool, HexColours) {
    Colour c;
    ASSERT_TRUE(parse_hex("#1e1f22", c));
    EXPECT_EQ(c, (Colour{0x1e, 0x1f, 0x22}));
    EXPECT_EQ(hex(c), "#1e1f22");
    EXPECT_FALSE(parse_hex("1e1f22", c));
    EXPECT_FALSE(parse_hex("#1e1f2g", c));
    // The tolerance is inclusive and applies per channel: two channels off by 8 pass, while one
    // off by 9 fails.
    EXPECT_TRUE(near(Colour{10, 20, 30}, Colour{18, 12, 30}, 8));
    EXPECT_FALSE(near(Colour{10, 20, 30}, Colour{19, 20, 30}, 8));
}

}  // namespace
}  // namespace tavelin::test_ui::shot
