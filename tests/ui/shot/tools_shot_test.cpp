// Shots of the tool windows in a real window under Xvfb: the settings window and the
// environment editor with its masked value and eye button, their texts inked in the theme's
// colours and inside their boxes.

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
#include "tests/support/servers.hpp"
#include "tests/support/xvfb.hpp"
#include "tests/ui/shot_tool/pixels.hpp"

namespace tavelin::test_ui::shot {
namespace {

namespace tk = app::ui::toolkit;
namespace ts = test_support;

constexpr int tolerance = 8;

struct Found {
    Box box;
    Colour background;
    Colour ink;
    int ink_pixels = 0;
    Box ink_box;
};

struct ToolShot {
    int width = 0;
    int height = 0;
    std::map<std::string, Found> probes;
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

Colour colour_of(const std::string& text) {
    Colour c;
    EXPECT_TRUE(parse_hex(text, c)) << text;
    return c;
}

Colour of(tk::Rgb c) {
    return Colour{c.r, c.g, c.b};
}

ToolShot take(const std::string& fixture, const std::string& theme, const std::vector<std::string>& samples) {
    ::setenv("DISPLAY", display().display().c_str(), 1);
    ::setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
    ::setenv("LP_NUM_THREADS", "1", 1);
    ::setenv("LSAN_OPTIONS", "suppressions=" TAVELIN_LSAN_SUPPRESSIONS ":print_suppressions=0", 1);
    const std::filesystem::path png =
        std::filesystem::path(TAVELIN_SHOT_DIR) / fmt::format("{}-{}.png", fixture, theme);
    std::filesystem::create_directories(png.parent_path());
    std::vector<std::string> args{"--fixture", fixture, "--theme", theme,
                                  "--zoom",    "1",     "--out",   png.string()};
    for (const std::string& s : samples) {
        args.push_back("--sample");
        args.push_back(s);
    }
    ToolShot shot;
    auto dir = ts::TempDir::create("tavelin-tools-shot-");
    EXPECT_TRUE(dir) << dir.error();
    if (!dir) return shot;
    const std::filesystem::path log = dir->path() / "out.txt";
    auto process = ts::Process::spawn(TAVELIN_UI_SHOT, args, log);
    EXPECT_TRUE(process) << process.error();
    if (!process) return shot;
    const int status = process->wait();
    std::stringstream all;
    all << std::ifstream(log).rdbuf();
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
        Found f;
        f.box = Box{std::stoi(v["x"]), std::stoi(v["y"]), std::stoi(v["w"]), std::stoi(v["h"])};
        f.background = colour_of(v["bg"]);
        f.ink = colour_of(v["ink"]);
        f.ink_pixels = std::stoi(v["ink_px"]);
        f.ink_box =
            Box{std::stoi(v["ink_x"]), std::stoi(v["ink_y"]), std::stoi(v["ink_w"]), std::stoi(v["ink_h"])};
        shot.probes[fields[1]] = f;
    }
    EXPECT_TRUE(std::filesystem::is_regular_file(png));
    return shot;
}

const Found& probe(const ToolShot& shot, const std::string& name) {
    static const Found none;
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

// Inked in about `want`, within its own box and the window.
void expect_text(const ToolShot& shot, const std::string& name, Colour want) {
    SCOPED_TRACE(name);
    const Found& p = probe(shot, name);
    EXPECT_GT(p.ink_pixels, 0);
    EXPECT_TRUE(near(p.ink, want, tolerance)) << hex(p.ink) << " is not " << hex(want);
    EXPECT_TRUE(inside(p.ink_box, p.box)) << "clipped or spilling";
    EXPECT_TRUE(inside(p.box, Box{0, 0, shot.width, shot.height})) << "outside the window";
}

TEST(ToolShots, SettingsLight) {
    const tk::Palette& p = tk::palette(false);
    const ToolShot shot = take("settings_light", "light",
                               {"settings-ca-file", "settings-add-ca", "settings-timeout", "settings-zoom",
                                "theme-light", "proxy-system"});
    expect_text(shot, "settings-ca-file", of(p.weak));
    expect_text(shot, "settings-add-ca", of(p.normal));
    expect_text(shot, "settings-zoom", of(p.normal));
    EXPECT_GT(probe(shot, "settings-timeout").ink_pixels, 0);
    EXPECT_GT(probe(shot, "theme-light").ink_pixels, 0);
}

TEST(ToolShots, EnvEditorDrawsBulletsAndTheEye) {
    const tk::Palette& p = tk::palette(false);
    const ToolShot shot = take("env_editor", "light",
                               {"env-masked-3", "env-reveal-3", "env-name-0", "env-value-2", "env-save"});
    expect_text(shot, "env-masked-3", of(p.normal));
    // Eight bullets side by side: ink spread over most of the label's width.
    const Found& bullets = probe(shot, "env-masked-3");
    EXPECT_GT(bullets.ink_box.w, bullets.box.w * 3 / 4);
    const Found& eye = probe(shot, "env-reveal-3");
    EXPECT_GT(eye.ink_pixels, 10) << "the eye is not drawn";
    EXPECT_TRUE(inside(eye.ink_box, eye.box));
    expect_text(shot, "env-value-2", of(p.weak));
}

}  // namespace
}  // namespace tavelin::test_ui::shot
