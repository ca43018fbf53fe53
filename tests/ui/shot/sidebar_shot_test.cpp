// Shots of the sidebar's tree and of a dialog over the window, under Xvfb: the folder and file
// icons are drawn (not the replacement character), method labels take their colours in a
// monospace font, and the consolidation dialog stands over a dimmed window with its combo box and
// its warning notes in the warning colour. The PNGs stay in the build folder's ui-shots/.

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
#include "app/ui/widgets/method_color.hpp"
#include "tests/support/servers.hpp"
#include "tests/support/xvfb.hpp"
#include "tests/ui/shot_tool/pixels.hpp"

namespace tavelin::test_ui::shot {
namespace {

namespace tk = app::ui::toolkit;
namespace ts = test_support;

constexpr int tolerance = 8;

struct Sampled {
    Box box;
    Colour background;
    Colour ink;
    int ink_pixels = 0;
    Box ink_box;
    std::string shape;
};

struct SidebarShot {
    int width = 0;
    int height = 0;
    std::map<std::string, Sampled> probes;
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

Colour colour_of(const std::string& value) {
    Colour c;
    EXPECT_TRUE(parse_hex(value, c)) << value;
    return c;
}

Colour of(tk::Rgb c) {
    return Colour{c.r, c.g, c.b};
}

SidebarShot take(const std::string& fixture, app::Theme theme, const std::vector<std::string>& samples) {
    ::setenv("DISPLAY", display().display().c_str(), 1);
    ::setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
    ::setenv("LP_NUM_THREADS", "1", 1);
    ::setenv("LSAN_OPTIONS", "suppressions=" TAVELIN_LSAN_SUPPRESSIONS ":print_suppressions=0", 1);
    const std::string theme_name = theme == app::Theme::Dark ? "dark" : "light";
    const std::filesystem::path png =
        std::filesystem::path(TAVELIN_SHOT_DIR) / fmt::format("{}-{}-100.png", fixture, theme_name);
    std::filesystem::create_directories(png.parent_path());
    std::vector<std::string> args{"--fixture", fixture, "--theme", theme_name,
                                  "--zoom",    "1",     "--out",   png.string()};
    for (const std::string& s : samples) {
        args.push_back("--sample");
        args.push_back(s);
    }
    SidebarShot shot;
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
        Sampled p;
        p.box = Box{std::stoi(v["x"]), std::stoi(v["y"]), std::stoi(v["w"]), std::stoi(v["h"])};
        p.background = colour_of(v["bg"]);
        p.ink = colour_of(v["ink"]);
        p.ink_pixels = std::stoi(v["ink_px"]);
        p.ink_box =
            Box{std::stoi(v["ink_x"]), std::stoi(v["ink_y"]), std::stoi(v["ink_w"]), std::stoi(v["ink_h"])};
        p.shape = v["shape"];
        shot.probes[fields[1]] = p;
    }
    EXPECT_TRUE(std::filesystem::is_regular_file(png));
    return shot;
}

const Sampled& probe(const SidebarShot& shot, const std::string& name) {
    static const Sampled none;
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

void expect_near(Colour got, Colour want, const std::string& what) {
    EXPECT_TRUE(near(got, want, tolerance)) << what << ": " << hex(got) << " is not " << hex(want);
}

const app::Theme themes[] = {app::Theme::Light, app::Theme::Dark};

TEST(UiShotSidebar, IconsAndColouredMonospaceMethodLabels) {
    for (const app::Theme theme : themes) {
        SCOPED_TRACE(theme == app::Theme::Dark ? "dark" : "light");
        const bool dark = theme == app::Theme::Dark;
        const std::string folder = "node-icon:/home/user/api/admin";
        const std::string file = "node-icon:/home/user/api/users.http";
        const std::string get = "method:/home/user/api/users.http#0";
        const std::string post = "method:/home/user/api/users.http#1";
        const std::string del = "method:/home/user/api/users.http#2";
        const SidebarShot shot = take("sidebar_tree", theme, {folder, file, get, post, del, "sidebar"});
        for (const std::string& icon : {folder, file}) {
            SCOPED_TRACE(icon);
            EXPECT_GT(probe(shot, icon).ink_pixels, 10);
            EXPECT_TRUE(inside(probe(shot, icon).ink_box, probe(shot, icon).box)) << "clipped or spilling";
        }
        // Were either drawn as the replacement character, both would have one shape.
        EXPECT_NE(probe(shot, folder).shape, probe(shot, file).shape);
        struct Method {
            std::string probe;
            std::string method;
        };
        for (const Method& m : {Method{get, "GET"}, Method{post, "POST"}, Method{del, "DELETE"}}) {
            SCOPED_TRACE(m.method);
            const Sampled& p = probe(shot, m.probe);
            EXPECT_GT(p.ink_pixels, 0);
            expect_near(p.ink, of(app::ui::widgets::method_color(m.method, dark)), "method colour");
            EXPECT_TRUE(inside(p.box, probe(shot, "sidebar").box)) << "inside the sidebar";
        }
        // Seven characters each: one width whatever the letters, as only a monospace font gives.
        EXPECT_EQ(probe(shot, get).box.w, probe(shot, post).box.w);
        EXPECT_EQ(probe(shot, get).box.w, probe(shot, del).box.w);
    }
}

TEST(UiShotSidebar, TheConsolidationDialogOverADimmedWindow) {
    for (const app::Theme theme : themes) {
        SCOPED_TRACE(theme == app::Theme::Dark ? "dark" : "light");
        const tk::Palette& p = tk::palette(theme == app::Theme::Dark);
        const SidebarShot shot = take("dialog_consolidate", theme,
                                      {"tavelin-dialog", "consolidate-target", "consolidate-note-2",
                                       "consolidate-shared", "central", "dialog-heading"});
        const Sampled& dialog = probe(shot, "tavelin-dialog");
        EXPECT_GE(dialog.box.w, 460);
        EXPECT_TRUE(inside(dialog.box, Box{0, 0, shot.width, shot.height}));
        // The window behind is dimmed: its central area no longer shows the theme's background.
        EXPECT_FALSE(near(probe(shot, "central").background, of(p.background), tolerance))
            << hex(probe(shot, "central").background);
        EXPECT_GT(probe(shot, "consolidate-shared").ink_pixels, 0);
        const Sampled& combo = probe(shot, "consolidate-target");
        EXPECT_GT(combo.ink_pixels, 0);
        EXPECT_TRUE(inside(combo.box, dialog.box)) << "the combo box inside the dialog";
        const Sampled& note = probe(shot, "consolidate-note-2");
        EXPECT_GT(note.ink_pixels, 0);
        expect_near(note.ink, of(p.warning), "warning note");
        EXPECT_TRUE(inside(note.box, dialog.box));
        EXPECT_GT(probe(shot, "dialog-heading").ink_pixels, 0);
    }
}

}  // namespace
}  // namespace tavelin::test_ui::shot
