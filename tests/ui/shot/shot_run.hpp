#pragma once

// Running tavelin_ui_shot from a test: one Xvfb for the test process, the tool run on a fixture
// (with probes to click first, such as a menu to open), and what it printed read back.

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "app/model/settings.hpp"
#include "app/ui/toolkit/visuals.hpp"
#include "tests/ui/shot_tool/pixels.hpp"

namespace tavelin::test_ui::shot {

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

struct ShotRequest {
    std::string fixture;
    app::Theme theme = app::Theme::Light;
    float zoom = 1.0f;
    std::vector<std::string> samples;  // "all" for every probe
    std::vector<std::string> clicks;
    std::string suffix;  // added to the PNG's name, so that shots of one fixture stay apart
};

// Failures are reported as test failures.
Shot take(const ShotRequest& request);

const ProbeLine& probe(const Shot& shot, const std::string& name);
Colour of(app::ui::toolkit::Rgb c);
bool inside(const Box& inner, const Box& outer);
bool overlap(const Box& a, const Box& b);
void expect_near(Colour got, Colour want, const std::string& what, int tolerance = 8);

}  // namespace tavelin::test_ui::shot
