// Shots of the request editor under Xvfb: an inheriting request's explanation and a JSON body.
// Each test starts its own display and runs tavelin_ui_shot; the colours it reads at the probes
// are compared with the theme's within ±8 per channel, and the JSON body's pixels are searched
// for the syntax colours. The PNGs stay in the build folder's ui-shots/.

#include <gtest/gtest.h>
#include <stb_image.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "app/ui/toolkit/visuals.hpp"
#include "app/ui/widgets/syntax_colors.hpp"
#include "tests/support/servers.hpp"
#include "tests/support/xvfb.hpp"
#include "tests/ui/shot_tool/pixels.hpp"

namespace tavelin::test_ui::shot {
namespace {

namespace tk = app::ui::toolkit;
namespace widgets = app::ui::widgets;
namespace ts = test_support;

constexpr int tolerance = 8;

struct ProbeLine {
    Box box;
    Colour background;
    Colour ink;
    int ink_pixels = 0;
    Box ink_box;
};

struct Shot {
    int width = 0;
    int height = 0;
    std::map<std::string, ProbeLine> probes;
    std::filesystem::path png;
};

const ts::Xvfb& display() {
    static const ts::Xvfb xvfb = [] {
        auto started = ts::Xvfb::start();
        if (!started) {
            ADD_FAILURE() << started.error();
            std::abort();
        }
        return std::move(*started);
    }();
    return xvfb;
}

Colour of(tk::Rgb c) {
    return Colour{c.r, c.g, c.b};
}

Colour colour_field(const std::string& value) {
    Colour c;
    EXPECT_TRUE(parse_hex(value, c)) << value;
    return c;
}

Shot take(const std::string& fixture, app::Theme theme, float zoom, const std::vector<std::string>& samples) {
    ::setenv("DISPLAY", display().display().c_str(), 1);
    ::setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
    ::setenv("LP_NUM_THREADS", "1", 1);
    ::setenv("LSAN_OPTIONS", "suppressions=" TAVELIN_LSAN_SUPPRESSIONS ":print_suppressions=0", 1);

    const std::string theme_name = theme == app::Theme::Dark ? "dark" : "light";
    Shot shot;
    shot.png = std::filesystem::path(TAVELIN_SHOT_DIR) /
               fmt::format("{}-{}-{}.png", fixture, theme_name, static_cast<int>(zoom * 100.0f + 0.5f));
    std::filesystem::create_directories(shot.png.parent_path());
    std::vector<std::string> args{"--fixture", fixture,          "--theme",
                                  theme_name,  "--zoom",         fmt::format("{}", zoom),
                                  "--out",     shot.png.string()};
    for (const std::string& s : samples) {
        args.push_back("--sample");
        args.push_back(s);
    }
    auto dir = ts::TempDir::create("tavelin-ui-shot-");
    EXPECT_TRUE(dir) << dir.error();
    if (!dir) return shot;
    const std::filesystem::path log = dir->path() / "out.txt";
    auto process = ts::Process::spawn(TAVELIN_UI_SHOT, args, log);
    EXPECT_TRUE(process) << process.error();
    if (!process) return shot;
    const int status = process->wait();
    std::ifstream in(log);
    std::stringstream all;
    all << in.rdbuf();
    EXPECT_EQ(status, 0) << all.str();

    std::istringstream lines(all.str());
    for (std::string line; std::getline(lines, line);) {
        std::vector<std::string> fields;
        std::istringstream split(line);
        for (std::string f; std::getline(split, f, '\t');) fields.push_back(f);
        if (fields.size() == 3 && fields[0] == "window") {
            shot.width = std::stoi(fields[1]);
            shot.height = std::stoi(fields[2]);
        }
        if (fields.size() < 3 || fields[0] != "probe") continue;
        std::map<std::string, std::string> v;
        for (std::size_t i = 2; i < fields.size(); ++i) {
            const auto eq = fields[i].find('=');
            if (eq != std::string::npos) v[fields[i].substr(0, eq)] = fields[i].substr(eq + 1);
        }
        ProbeLine p;
        p.box = Box{std::stoi(v["x"]), std::stoi(v["y"]), std::stoi(v["w"]), std::stoi(v["h"])};
        p.background = colour_field(v["bg"]);
        p.ink = colour_field(v["ink"]);
        p.ink_pixels = std::stoi(v["ink_px"]);
        p.ink_box =
            Box{std::stoi(v["ink_x"]), std::stoi(v["ink_y"]), std::stoi(v["ink_w"]), std::stoi(v["ink_h"])};
        shot.probes[fields[1]] = p;
    }
    EXPECT_TRUE(std::filesystem::is_regular_file(shot.png));
    return shot;
}

const ProbeLine& probe(const Shot& shot, const std::string& name) {
    static const ProbeLine none;
    const auto found = shot.probes.find(name);
    if (found == shot.probes.end()) {
        ADD_FAILURE() << "no probe " << name;
        return none;
    }
    return found->second;
}

bool inside(const Box& inner, const Box& outer) {
    return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.w <= outer.x + outer.w &&
           inner.y + inner.h <= outer.y + outer.h;
}

bool overlap(const Box& a, const Box& b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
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
