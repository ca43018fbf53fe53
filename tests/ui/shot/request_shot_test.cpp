// Shots of the request editor under Xvfb: an inheriting request's explanation and a JSON body.
// Each test starts its own display and runs tavelin_ui_shot; the colours it reads at the probes
// are compared with the theme's within ±8 per channel, and the JSON body's pixels are searched
// for the syntax colours. The PNGs stay in the build folder's ui-shots/.

#include <gtest/gtest.h>
#include <stb_image.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "app/ui/toolkit/visuals.hpp"
#include "app/ui/widgets/syntax_colors.hpp"
#include "tests/ui/shot/shot_run.hpp"
#include "tests/ui/shot_tool/pixels.hpp"

namespace tavelin::test_ui::shot {
namespace {

namespace tk = app::ui::toolkit;
namespace widgets = app::ui::widgets;
constexpr int tolerance = 8;

Shot take(const std::string& fixture, app::Theme theme, float zoom, const std::vector<std::string>& samples) {
    return shot::take(ShotRequest{.fixture = fixture, .theme = theme, .zoom = zoom, .samples = samples});
}

void expect_text(const Shot& shot, const std::string& name, Colour want, Colour background) {
    SCOPED_TRACE(name);
    const ProbeLine& p = probe(shot, name);
    EXPECT_GT(p.ink_pixels, 0);
    EXPECT_TRUE(near(p.ink, want, tolerance)) << "ink " << hex(p.ink) << " is not " << hex(want);
    EXPECT_TRUE(near(p.background, background, tolerance))
        << "background " << hex(p.background) << " is not " << hex(background);
    EXPECT_TRUE(inside(p.ink_box, p.box)) << "clipped or spilling";
    EXPECT_TRUE(inside(p.box, Box{0, 0, shot.width, shot.height})) << "outside the window";
}

// Pixels of the PNG inside `box` within the tolerance of `colour`.
int pixels_of(const std::filesystem::path& png, const Box& box, Colour colour) {
    int width = 0;
    int height = 0;
    int channels = 0;
    unsigned char* data = stbi_load(png.c_str(), &width, &height, &channels, 4);
    if (data == nullptr) {
        ADD_FAILURE() << "cannot read " << png;
        return 0;
    }
    const Image image{width, height,
                      std::vector<std::uint8_t>(data, data + static_cast<std::size_t>(width) * height * 4)};
    stbi_image_free(data);
    int count = 0;
    for (int y = std::max(0, box.y); y < std::min(height, box.y + box.h); ++y) {
        for (int x = std::max(0, box.x); x < std::min(width, box.x + box.w); ++x) {
            if (near(image.at(x, y), colour, tolerance)) ++count;
        }
    }
    return count;
}

struct ShotCase {
    app::Theme theme;
    float zoom;
};

std::string case_name(const testing::TestParamInfo<ShotCase>& info) {
    return fmt::format("{}_{}", info.param.theme == app::Theme::Dark ? "dark" : "light",
                       static_cast<int>(info.param.zoom * 100.0f));
}

class RequestShot : public testing::TestWithParam<ShotCase> {};

TEST_P(RequestShot, InheritedAuthExplanation) {
    const ShotCase& c = GetParam();
    const tk::Palette& p = tk::palette(c.theme == app::Theme::Dark);
    const std::vector<std::string> row{"auth-uses", "auth-inherited-header", "auth-inherited-from"};
    const std::vector<std::string> buttons{"auth-folder", "auth-collection"};
    std::vector<std::string> samples = row;
    samples.insert(samples.end(), buttons.begin(), buttons.end());
    samples.push_back("auth-note");
    for (int i = 0; i < 5; ++i) samples.push_back(fmt::format("auth-kind-{}", i));
    const Shot shot = take("auth_inherit", c.theme, c.zoom, samples);

    // Every kind is shown whole; at 200 % they wrap to a second row rather than leave the window.
    for (int i = 0; i < 5; ++i) {
        const std::string name = fmt::format("auth-kind-{}", i);
        expect_text(shot, name, of(p.normal), of(p.background));
        if (i > 0) {
            EXPECT_FALSE(overlap(probe(shot, name).box, probe(shot, fmt::format("auth-kind-{}", i - 1)).box));
        }
    }

    for (const std::string& name : row) expect_text(shot, name, of(p.normal), of(p.background));
    for (const std::string& name : buttons) expect_text(shot, name, of(p.normal), of(p.widget));
    expect_text(shot, "auth-note", of(p.weak), of(p.background));
    // "Uses", the header, "from …" on one row, left to right; the buttons on the row below.
    for (std::size_t i = 0; i + 1 < row.size(); ++i) {
        const Box& a = probe(shot, row[i]).box;
        const Box& b = probe(shot, row[i + 1]).box;
        EXPECT_FALSE(overlap(a, b)) << row[i];
        EXPECT_LT(a.x, b.x) << row[i];
        EXPECT_NEAR(a.y + a.h / 2.0, b.y + b.h / 2.0, 2.0 * c.zoom) << row[i];
    }
    EXPECT_FALSE(overlap(probe(shot, buttons[0]).box, probe(shot, buttons[1]).box));
    EXPECT_GE(probe(shot, buttons[0]).box.y, probe(shot, row[0]).box.y + probe(shot, row[0]).box.h);
}

TEST_P(RequestShot, JsonBody) {
    const ShotCase& c = GetParam();
    const bool dark = c.theme == app::Theme::Dark;
    const tk::Palette& p = tk::palette(dark);
    const widgets::SyntaxColors syntax = widgets::SyntaxColors::for_theme(dark, p.normal);
    // The fixture's only tab is the first one made.
    const std::string editor = "body-1";
    const Shot shot = take(
        "body_json", c.theme, c.zoom,
        {"preset-JSON", "preset-XML", "preset-Text", "preset-Form", "body-format", editor, "body-kind-1"});

    // The presets row: JSON selected, the others plain, then "Format"; one row, nothing overlapping.
    expect_text(shot, "preset-JSON", of(p.normal), of(p.selection));
    for (const std::string name : {"preset-XML", "preset-Text", "preset-Form"}) {
        expect_text(shot, name, of(p.normal), of(p.background));
    }
    expect_text(shot, "body-format", of(p.normal), of(p.widget));
    const std::vector<std::string> row{"preset-JSON", "preset-XML", "preset-Text", "preset-Form",
                                       "body-format"};
    for (std::size_t i = 0; i + 1 < row.size(); ++i) {
        EXPECT_FALSE(overlap(probe(shot, row[i]).box, probe(shot, row[i + 1]).box)) << row[i];
        EXPECT_LT(probe(shot, row[i]).box.x, probe(shot, row[i + 1]).box.x) << row[i];
    }
    EXPECT_LT(probe(shot, "body-kind-1").box.y, probe(shot, "preset-JSON").box.y)
        << "the kinds above the presets";
    EXPECT_GE(probe(shot, editor).box.y, probe(shot, "preset-JSON").box.y + probe(shot, "preset-JSON").box.h);

    // The JSON coloured inside the editor, the placeholder inside a string in the variable colour.
    const Box box = probe(shot, editor).box;
    EXPECT_TRUE(inside(box, Box{0, 0, shot.width, shot.height}));
    const std::vector<std::pair<std::string, widgets::Rgba>> colours{
        {"key", syntax.json_key},         {"string", syntax.json_string}, {"number", syntax.json_number},
        {"literal", syntax.json_literal}, {"variable", syntax.variable},
    };
    for (const auto& [name, colour] : colours) {
        EXPECT_GT(pixels_of(shot.png, box, of(colour.rgb())), 3 * c.zoom * c.zoom) << name;
    }
    EXPECT_EQ(pixels_of(shot.png, box, of(syntax.undefined_variable.rgb())), 0) << "{{$uuid}} is defined";
}

INSTANTIATE_TEST_SUITE_P(Shots, RequestShot,
                         testing::Values(ShotCase{app::Theme::Light, 1.0f}, ShotCase{app::Theme::Dark, 1.0f},
                                         ShotCase{app::Theme::Light, 2.0f}),
                         case_name);

}  // namespace
}  // namespace tavelin::test_ui::shot
