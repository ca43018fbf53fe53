// The text widgets in a real window under Xvfb: placeholder colours in a single-line field, and a
// JSON body coloured and wrapped in a multi-line one, in both themes, compared with the syntax
// palette within ±8 per channel. The PNGs stay in the build folder's ui-shots/.

#include <gtest/gtest.h>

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
#include "tests/ui/shot/display.hpp"
#include "tests/ui/shot_tool/pixels.hpp"

namespace tavelin::test_ui::shot {
namespace {

namespace tk = app::ui::toolkit;
namespace w = app::ui::widgets;
namespace ts = test_support;

// One parsed probe line. The boxes are in framebuffer pixels, and the defaults stand for a probe
// that was not found.
struct Probe {
    Box box;
    Colour background;
    Colour ink;
    int ink_pixels = 0;
    Box ink_box;
};

// A missing key reads as 0, so an absent ink_px fails the checks for ink instead of stopping the
// parse. A value that does not start with a number makes std::stoi throw.
int field(const std::map<std::string, std::string>& v, const std::string& key) {
    const auto found = v.find(key);
    return found == v.end() ? 0 : std::stoi(found->second);
}

// A missing or malformed colour is recorded as a failure under its key, and the parse goes on to
// the other probes.
Colour colour(const std::map<std::string, std::string>& v, const std::string& key) {
    Colour c;
    const auto found = v.find(key);
    EXPECT_TRUE(found != v.end() && parse_hex(found->second, c)) << key;
    return c;
}

// Runs the screenshot tool on the fixture and reads what it reports at every probe.
std::map<std::string, Probe> take(const std::string& fixture, app::Theme theme) {
    use_display();
    const std::string theme_name = theme == app::Theme::Dark ? "dark" : "light";
    // The theme is part of the name, so the light and dark runs of one fixture do not overwrite
    // each other's picture.
    const std::filesystem::path png =
        std::filesystem::path(TAVELIN_SHOT_DIR) / fmt::format("{}-{}-100.png", fixture, theme_name);
    std::filesystem::create_directories(png.parent_path());
    auto dir = ts::TempDir::create("tavelin-ui-shot-");
    EXPECT_TRUE(dir) << dir.error();
    // An EXPECT does not leave the function, and the ASSERT macros need a function returning void.
    // Each result that may hold an error is therefore tested again before it is used.
    if (!dir) return {};
    const std::filesystem::path log = dir->path() / "out.txt";
    auto process = ts::Process::spawn(TAVELIN_UI_SHOT,
                                      {"--fixture", fixture, "--theme", theme_name, "--zoom", "1", "--out",
                                       png.string(), "--sample", "all"},
                                      log);
    EXPECT_TRUE(process) << process.error();
    if (!process) return {};
    const int status = process->wait();
    // Read only after wait() has returned, when the tool has finished writing. The same text
    // serves as the failure message and as the input of the parse.
    std::ifstream in(log);
    std::stringstream all;
    all << in.rdbuf();
    EXPECT_EQ(status, 0) << all.str();
    EXPECT_TRUE(std::filesystem::is_regular_file(png));

    std::map<std::string, Probe> probes;
    std::istringstream lines(all.str());
    for (std::string line; std::getline(lines, line);) {
        std::vector<std::string> fields;
        std::istringstream split(line);
        for (std::string f; std::getline(split, f, '\t');) fields.push_back(f);
        // The window and atlas lines are dropped here. In a probe line the second field is the
        // name, and key=value pairs follow from index 2.
        if (fields.size() < 3 || fields[0] != "probe") continue;
        std::map<std::string, std::string> v;
        for (std::size_t i = 2; i < fields.size(); ++i) {
            const auto eq = fields[i].find('=');
            // Split at the first equals sign: ink_px=42 is stored as 42 under ink_px.
            if (eq != std::string::npos) v[fields[i].substr(0, eq)] = fields[i].substr(eq + 1);
        }
        // When a name is printed more than once, the last line wins.
        probes[fields[1]] =
            Probe{Box{field(v, "x"), field(v, "y"), field(v, "w"), field(v, "h")}, colour(v, "bg"),
                  colour(v, "ink"), field(v, "ink_px"),
                  Box{field(v, "ink_x"), field(v, "ink_y"), field(v, "ink_w"), field(v, "ink_h")}};
    }
    return probes;
}

Colour of(w::Rgba c) {
    return Colour{c.r, c.g, c.b};
}
Colour of(tk::Rgb c) {
    return Colour{c.r, c.g, c.b};
}

// Touching edges count as inside: an inner box with x 10 and w 20 fits an outer one with x 0 and w
// 30, as both end at 30, while w 21 would not.
bool inside(const Box& inner, const Box& outer) {
    return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.w <= outer.x + outer.w &&
           inner.y + inner.h <= outer.y + outer.h;
}

class TemplatedShot : public testing::TestWithParam<app::Theme> {};

TEST_P(TemplatedShot, PlaceholderAndJsonColoursAndWrapping) {
    const app::Theme theme = GetParam();
    const tk::Palette& palette = tk::palette(theme == app::Theme::Dark);
    const w::SyntaxColors colours = w::SyntaxColors::for_theme(theme == app::Theme::Dark, palette.normal);
    const std::map<std::string, Probe> probes = take("templated", theme);
    const auto probe = [&](const std::string& name) -> const Probe& {
        static const Probe none;
        const auto found = probes.find(name);
        if (found == probes.end()) {
            ADD_FAILURE() << "no probe " << name;
            return none;
        }
        return found->second;
    };
    struct Case {
        std::string probe;
        std::string field;
        w::Rgba colour;
    };
    // Each row names a probe, the field that must contain it and the syntax colour its ink must
    // have. The two wrap probes are both expected in the string colour.
    const std::vector<Case> cases{
        {"url-host", "templated-url", colours.variable},
        {"url-missing", "templated-url", colours.undefined_variable},
        {"body-key", "templated-body", colours.json_key},
        {"body-string", "templated-body", colours.json_string},
        {"body-number", "templated-body", colours.json_number},
        {"body-literal", "templated-body", colours.json_literal},
        {"body-variable", "templated-body", colours.variable},
        {"body-wrap-start", "templated-body", colours.json_string},
        {"body-wrap-end", "templated-body", colours.json_string},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.probe);
        const Probe& p = probe(c.probe);
        EXPECT_GT(p.ink_pixels, 0);
        EXPECT_TRUE(near(p.ink, of(c.colour), 8)) << hex(p.ink) << " is not " << hex(of(c.colour));
        // The fields are filled with the palette's widget colour, not with the window's
        // background.
        EXPECT_TRUE(near(p.background, of(palette.widget), 8)) << hex(p.background);
        EXPECT_TRUE(inside(p.ink_box, p.box)) << "clipped or spilling";
        EXPECT_TRUE(inside(p.box, probe(c.field).box)) << "outside its field";
    }
    // The long line wraps: its last words go on a row of their own, below its start and inside the field.
    const Probe& start = probe("body-wrap-start");
    const Probe& end = probe("body-wrap-end");
    // y grows downwards, so a larger y is a lower row.
    EXPECT_GT(end.box.y, start.box.y);
    // Only the left edge is compared here; the loop above has already held the whole box to the
    // field.
    EXPECT_LT(end.box.x, probe("templated-body").box.x + probe("templated-body").box.w);
    // The hint of an empty field is weak text.
    const Probe& empty = probe("templated-empty");
    EXPECT_GT(empty.ink_pixels, 0);
    EXPECT_TRUE(near(empty.ink, of(palette.weak), 8)) << hex(empty.ink);
}

// Ends the test names in /light and /dark instead of an index. gtest wants these suffixes unique
// and made of letters, digits and underscores.
std::string theme_case(const testing::TestParamInfo<app::Theme>& param) {
    return param.param == app::Theme::Dark ? "dark" : "light";
}

INSTANTIATE_TEST_SUITE_P(Themes, TemplatedShot, testing::Values(app::Theme::Light, app::Theme::Dark),
                         theme_case);

}  // namespace
}  // namespace tavelin::test_ui::shot
