/*
 * Turns a ShotRequest into a command line, runs the tool to its end and parses its tab-separated
 * output into a Shot, which the tests then query by probe name. Problems along the way are
 * recorded as non-fatal test failures, so a caller gets a Shot back even when the run failed,
 * possibly without probes and with a size of 0 by 0. The remaining helpers compare the boxes and
 * colours read back.
 */
#include "tests/ui/shot/shot_run.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include <fmt/format.h>

#include "tests/support/servers.hpp"
#include "tests/ui/shot/display.hpp"

namespace tavelin::test_ui::shot {

namespace {

namespace ts = test_support;

// An unreadable value fails the test but parsing goes on, so the other probes are still collected.
Colour colour_field(const std::string& value) {
    Colour c;
    EXPECT_TRUE(parse_hex(value, c)) << value;
    return c;
}

}  // namespace

Shot take(const ShotRequest& request) {
    use_display();

    const std::string theme = request.theme == app::Theme::Dark ? "dark" : "light";
    Shot shot;
    // Adding 0.5 makes the cast round instead of truncate: 114.99 becomes 115, not 114. Requests
    // that agree in fixture, suffix, theme and rounded zoom write to the same PNG.
    shot.png = std::filesystem::path(TAVELIN_SHOT_DIR) /
               fmt::format("{}{}-{}-{}.png", request.fixture, request.suffix, theme,
                           static_cast<int>(request.zoom * 100.0f + 0.5f));
    std::filesystem::create_directories(shot.png.parent_path());
    std::vector<std::string> args{"--fixture", request.fixture,  "--theme",
                                  theme,       "--zoom",         fmt::format("{}", request.zoom),
                                  "--out",     shot.png.string()};
    for (const std::string& s : request.samples) {
        args.push_back("--sample");
        args.push_back(s);
    }
    for (const std::string& c : request.clicks) {
        args.push_back("--click");
        args.push_back(c);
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
        // The window's size comes on a line of its own; tests use it to check that boxes lie
        // within the window.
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
        // std::stoi throws on an empty string, so each number read here, the ink box included,
        // must be present in the line.
        p.box = Box{std::stoi(v["x"]), std::stoi(v["y"]), std::stoi(v["w"]), std::stoi(v["h"])};
        p.colour = colour_field(v["colour"]);
        p.background = colour_field(v["bg"]);
        p.ink = colour_field(v["ink"]);
        p.ink_pixels = std::stoi(v["ink_px"]);
        p.ink_box =
            Box{std::stoi(v["ink_x"]), std::stoi(v["ink_y"]), std::stoi(v["ink_w"]), std::stoi(v["ink_h"])};
        p.shape = v["shape"];
        // With "all", a name repeats when texts do; the first is kept, as the registry finds it.
        shot.probes.emplace(fields[1], p);
    }
    EXPECT_TRUE(std::filesystem::is_regular_file(shot.png));
    return shot;
}

// The reference points into `shot.probes`, so the Shot must outlive it; a missing name yields a
// static default after the failure is recorded.
const ProbeLine& probe(const Shot& shot, const std::string& name) {
    static const ProbeLine none;
    const auto found = shot.probes.find(name);
    if (found == shot.probes.end()) {
        ADD_FAILURE() << "no probe " << name;
        return none;
    }
    return found->second;
}

Colour of(app::ui::toolkit::Rgb c) {
    return Colour{c.r, c.g, c.b};
}

// Shared edges count as inside: a box from x 90 to 100 fits in one from 0 to 100.
bool inside(const Box& inner, const Box& outer) {
    return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.w <= outer.x + outer.w &&
           inner.y + inner.h <= outer.y + outer.h;
}

// The comparisons are strict, so boxes that merely touch do not overlap: with one from x 0 to 10
// and the next starting at 10, 10 < 10 is false.
bool overlap(const Box& a, const Box& b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

void expect_near(Colour got, Colour want, const std::string& what, int tolerance) {
    EXPECT_TRUE(near(got, want, tolerance)) << what << ": " << hex(got) << " is not " << hex(want);
}

}  // namespace tavelin::test_ui::shot
