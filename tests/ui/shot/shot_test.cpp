// Shots of the main window in a real window under Xvfb, drawn by Mesa's software renderer: each
// test starts its own display, runs tavelin_ui_shot and compares the colours it reads at the
// probes with the theme's, within ±8 per channel. The PNGs stay in the build folder's ui-shots/.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "app/ui/toolkit/visuals.hpp"
#include "tests/support/servers.hpp"
#include "tests/support/xvfb.hpp"
#include "tests/ui/shot_tool/pixels.hpp"

namespace tavelin::test_ui::shot {
namespace {

namespace tk = app::ui::toolkit;
namespace ts = test_support;

constexpr int tolerance = 8;

struct ProbeLine {
    Box box;
    Colour colour;  // what the widget says it drew with
    Colour background;
    Colour ink;
    int ink_pixels = 0;
    Box ink_box;
    std::string shape;
};

struct Shot {
    int width = 0;
    int height = 0;
    std::map<std::string, ProbeLine> probes;
    std::filesystem::path png;
};

// One display for the test process; ctest runs each test in a process of its own.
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

Colour colour_field(const std::string& value) {
    Colour c;
    EXPECT_TRUE(parse_hex(value, c)) << value;
    return c;
}

Colour of(tk::Rgb c) {
    return Colour{c.r, c.g, c.b};
}

Shot take(const std::string& fixture, app::Theme theme, float zoom, const std::vector<std::string>& samples) {
    // The child inherits these: the display, Mesa's software renderer, and under the address
    // sanitizer the leaks of Mesa and libX11 left out.
    ::setenv("DISPLAY", display().display().c_str(), 1);
    ::setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
    // ctest runs the shots side by side; one renderer thread each is plenty for one frame.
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
        p.colour = colour_field(v["colour"]);
        p.background = colour_field(v["bg"]);
        p.ink = colour_field(v["ink"]);
        p.ink_pixels = std::stoi(v["ink_px"]);
        p.ink_box =
            Box{std::stoi(v["ink_x"]), std::stoi(v["ink_y"]), std::stoi(v["ink_w"]), std::stoi(v["ink_h"])};
        p.shape = v["shape"];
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

int distance(Colour a, Colour b) {
    return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
}

bool inside(const Box& inner, const Box& outer) {
    return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.w <= outer.x + outer.w &&
           inner.y + inner.h <= outer.y + outer.h;
}

bool overlap(const Box& a, const Box& b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

void expect_near(Colour got, Colour want, const std::string& what) {
    EXPECT_TRUE(near(got, want, tolerance)) << what << ": " << hex(got) << " is not " << hex(want);
}

// Text drawn in `want` on a background, inked and inside its own box and the window.
void expect_text(const Shot& shot, const std::string& name, Colour want, Colour background) {
    SCOPED_TRACE(name);
    const ProbeLine& p = probe(shot, name);
    EXPECT_GT(p.ink_pixels, 0);
    expect_near(p.ink, want, "ink");
    expect_near(p.background, background, "background");
    EXPECT_TRUE(inside(p.ink_box, p.box)) << "clipped or spilling";
    EXPECT_TRUE(inside(p.box, Box{0, 0, shot.width, shot.height})) << "outside the window";
}

struct ShotCase {
    std::string fixture;
    app::Theme theme;
    float zoom;
};

std::string case_name(const testing::TestParamInfo<ShotCase>& info) {
    return fmt::format("{}_{}_{}", info.param.fixture,
                       info.param.theme == app::Theme::Dark ? "dark" : "light",
                       static_cast<int>(info.param.zoom * 100.0f));
}

class UiShot : public testing::TestWithParam<ShotCase> {};

TEST_P(UiShot, ColoursAtTheProbes) {
    const ShotCase& c = GetParam();
    const tk::Palette& p = tk::palette(c.theme == app::Theme::Dark);
    if (c.fixture == "welcome") {
        const Shot shot = take(c.fixture, c.theme, c.zoom,
                               {"menu", "status", "central", "welcome-heading", "welcome-tip",
                                "New request (Ctrl+T)", "Open a collection folder\u2026", "status-ready"});
        expect_near(probe(shot, "central").background, of(p.background), "central area");
        expect_near(probe(shot, "menu").background, of(p.panel), "menu bar");
        expect_near(probe(shot, "status").background, of(p.panel), "status bar");
        expect_text(shot, "welcome-heading", of(p.strong), of(p.background));
        expect_text(shot, "welcome-tip", of(p.weak), of(p.background));
        expect_text(shot, "New request (Ctrl+T)", of(p.normal), of(p.widget));
        expect_text(shot, "Open a collection folder\u2026", of(p.normal), of(p.widget));
        expect_text(shot, "status-ready", of(p.weak), of(p.panel));
    } else {
        const Shot shot =
            take(c.fixture, c.theme, c.zoom,
                 {"status", "status-message", "status-dismiss", "status-in-flight", "status-spinner"});
        expect_text(shot, "status-message", of(p.error), of(p.panel));
        // "×" is all diagonals: no pixel of it is covered whole, so its ink only leans to the text colour.
        const ProbeLine& dismiss = probe(shot, "status-dismiss");
        expect_near(dismiss.background, of(p.widget), "dismiss button");
        EXPECT_GT(dismiss.ink_pixels, 0);
        EXPECT_LT(distance(dismiss.ink, of(p.normal)), distance(dismiss.background, of(p.normal)) / 2);
        expect_text(shot, "status-in-flight", of(p.normal), of(p.panel));
        const ProbeLine& spinner = probe(shot, "status-spinner");
        EXPECT_GT(spinner.ink_pixels, 0);
        expect_near(spinner.ink, of(p.normal), "spinner");
        // One row, left to right, nothing on top of anything else, all inside the bar.
        const std::vector<std::string> row{"status-message", "status-dismiss", "status-in-flight",
                                           "status-spinner"};
        for (std::size_t i = 0; i < row.size(); ++i) {
            EXPECT_TRUE(inside(probe(shot, row[i]).box, probe(shot, "status").box)) << row[i];
            for (std::size_t k = i + 1; k < row.size(); ++k) {
                EXPECT_FALSE(overlap(probe(shot, row[i]).box, probe(shot, row[k]).box))
                    << row[i] << " " << row[k];
                EXPECT_LT(probe(shot, row[i]).box.x, probe(shot, row[k]).box.x) << row[i] << " " << row[k];
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Shots, UiShot,
                         testing::Values(ShotCase{"welcome", app::Theme::Light, 1.0f},
                                         ShotCase{"welcome", app::Theme::Dark, 1.0f},
                                         ShotCase{"welcome", app::Theme::Light, 2.0f},
                                         ShotCase{"welcome", app::Theme::Dark, 2.0f},
                                         ShotCase{"status_error_inflight", app::Theme::Light, 1.0f},
                                         ShotCase{"status_error_inflight", app::Theme::Dark, 1.0f},
                                         ShotCase{"status_error_inflight", app::Theme::Light, 2.0f},
                                         ShotCase{"status_error_inflight", app::Theme::Dark, 2.0f}),
                         case_name);

TEST(UiShotZoom, TextIsTwiceAsTallAtDoubleZoom) {
    const std::vector<std::string> samples{"welcome-heading", "welcome-tip", "status-ready"};
    const Shot normal = take("welcome", app::Theme::Light, 1.0f, samples);
    const Shot doubled = take("welcome", app::Theme::Light, 2.0f, samples);
    EXPECT_EQ(normal.width, doubled.width) << "the zoom scales the content, not the window";
    for (const std::string& name : samples) {
        SCOPED_TRACE(name);
        const double ratio =
            static_cast<double>(probe(doubled, name).ink_box.h) / probe(normal, name).ink_box.h;
        EXPECT_NEAR(ratio, 2.0, 0.25);
        const double box_ratio = static_cast<double>(probe(doubled, name).box.h) / probe(normal, name).box.h;
        EXPECT_NEAR(box_ratio, 2.0, 0.15);
    }
}

TEST(UiShotGlyphs, EveryCharacterOfTheUiIsInkedAndNotTheFallback) {
    const Shot shot = take("glyphs", app::Theme::Light, 1.0f, {"all"});
    int cells = 0;
    for (const auto& [name, line] : shot.probes) {
        if (!name.starts_with("glyph-") || name.ends_with("-fallback")) continue;
        ++cells;
        SCOPED_TRACE(name);
        const std::string role = name.substr(0, name.find('-', 6));
        const ProbeLine& fallback = probe(shot, role + "-fallback");
        EXPECT_GT(line.ink_pixels, 0);
        EXPECT_NE(line.shape, fallback.shape) << "drawn as the replacement character";
        EXPECT_TRUE(inside(line.ink_box, line.box)) << "spills out of its cell";
    }
    // Seven faces, each with printable ASCII but the space and the fourteen symbols.
    EXPECT_EQ(cells, 7 * (94 + 14));
}

}  // namespace
}  // namespace tavelin::test_ui::shot
