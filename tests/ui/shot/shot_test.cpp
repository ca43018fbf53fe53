// Shots of the main window in a real window under Xvfb, drawn by Mesa's software renderer: each
// test starts its own display, runs tavelin_ui_shot and compares the colours it reads at the
// probes with the theme's, within ±8 per channel. The PNGs stay in the build folder's ui-shots/.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "app/ui/toolkit/visuals.hpp"
#include "tests/ui/shot/shot_run.hpp"

namespace tavelin::test_ui::shot {
namespace {

namespace tk = app::ui::toolkit;

// The tool's run on a fixture with the probes to sample.
Shot take(const std::string& fixture, app::Theme theme, float zoom, const std::vector<std::string>& samples) {
    // The qualified name picks the shared take() of the enclosing namespace. No clicks or suffix
    // are set, so the PNG's name depends on fixture, theme and zoom alone, and the zoom test below
    // writes the same files as the light "welcome" cases.
    return shot::take(ShotRequest{.fixture = fixture, .theme = theme, .zoom = zoom, .samples = samples});
}

// Sum of the channel differences, from 0 to 765. It ranks how close two colours are, where near()
// gives just a yes or no.
int distance(Colour a, Colour b) {
    return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
}

// Text drawn in `want` on a background, inked and inside its own box and the window.
void expect_text(const Shot& shot, const std::string& name, Colour want, Colour background) {
    // Adds the probe's name to each failure below, which the messages themselves do not mention.
    SCOPED_TRACE(name);
    const ProbeLine& p = probe(shot, name);
    EXPECT_GT(p.ink_pixels, 0);
    expect_near(p.ink, want, "ink");
    expect_near(p.background, background, "background");
    // Ink reaching beyond the widget's own box means that the text did not fit the space laid out
    // for it, even if its colours are right.
    EXPECT_TRUE(inside(p.ink_box, p.box)) << "clipped or spilling";
    EXPECT_TRUE(inside(p.box, Box{0, 0, shot.width, shot.height})) << "outside the window";
}

struct ShotCase {
    std::string fixture;
    app::Theme theme;
    float zoom;
};

// Gives names such as welcome_dark_200. GoogleTest requires them to be unique and made of letters,
// digits and underscores, so a fixture name with a hyphen would not do.
std::string case_name(const testing::TestParamInfo<ShotCase>& info) {
    return fmt::format("{}_{}_{}", info.param.fixture,
                       info.param.theme == app::Theme::Dark ? "dark" : "light",
                       static_cast<int>(info.param.zoom * 100.0f));
}

class UiShot : public testing::TestWithParam<ShotCase> {};

// The fixture picks the branch: "welcome" has its own checks, and any other name is checked as the
// status bar with an error and a request in flight. A further fixture therefore needs a branch of
// its own.
TEST_P(UiShot, ColoursAtTheProbes) {
    const ShotCase& c = GetParam();
    const tk::Palette& p = tk::palette(c.theme == app::Theme::Dark);
    if (c.fixture == "welcome") {
        const Shot shot = take(c.fixture, c.theme, c.zoom,
                               {"menu", "status", "central", "welcome-heading", "welcome-tip",
                                "New request (Ctrl+T)", "Open a collection folder\u2026", "status-ready"});
        // These three areas are checked for their fill alone, as they hold other widgets and have
        // no text colour of their own.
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
        // The ink must have covered more than half of the way from the button's fill to the text
        // colour: if the fill is 300 away from it, the ink has to be less than 150 away.
        EXPECT_LT(distance(dismiss.ink, of(p.normal)), distance(dismiss.background, of(p.normal)) / 2);
        expect_text(shot, "status-in-flight", of(p.normal), of(p.panel));
        const ProbeLine& spinner = probe(shot, "status-spinner");
        EXPECT_GT(spinner.ink_pixels, 0);
        expect_near(spinner.ink, of(p.normal), "spinner");
        // One row, left to right, nothing on top of anything else, all inside the bar.
        const std::vector<std::string> row{"status-message", "status-dismiss", "status-in-flight",
                                           "status-spinner"};
        // Compares each probe with all those after it, six pairs for the four, so an overlap
        // between widgets that are not neighbours is found too.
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

// Both fixtures run in each theme at each zoom, eight cases in all.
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

// Measures the same three texts at both zooms and compares heights, so no font size has to be
// written down here.
TEST(UiShotZoom, TextIsTwiceAsTallAtDoubleZoom) {
    const std::vector<std::string> samples{"welcome-heading", "welcome-tip", "status-ready"};
    const Shot normal = take("welcome", app::Theme::Light, 1.0f, samples);
    const Shot doubled = take("welcome", app::Theme::Light, 2.0f, samples);
    EXPECT_EQ(normal.width, doubled.width) << "the zoom scales the content, not the window";
    for (const std::string& name : samples) {
        SCOPED_TRACE(name);
        // Ink heights are small whole numbers, so rounding weighs more and the margin is wider
        // than for the boxes: 10 pixels of ink may become 18 to 22, while a box of 20 may become
        // 37 to 43. The cast keeps the division from being done in integers.
        const double ratio =
            static_cast<double>(probe(doubled, name).ink_box.h) / probe(normal, name).ink_box.h;
        EXPECT_NEAR(ratio, 2.0, 0.25);
        const double box_ratio = static_cast<double>(probe(doubled, name).box.h) / probe(normal, name).box.h;
        EXPECT_NEAR(box_ratio, 2.0, 0.15);
    }
}

TEST(UiShotGlyphs, EveryCharacterOfTheUiIsInkedAndNotTheFallback) {
    const Shot shot = take("glyphs", app::Theme::Light, 1.0f, {"all"});
    // Counted so that the test cannot pass by finding too few cells: the loop checks just what the
    // tool printed, and the total has to come to 7 * 108 = 756.
    int cells = 0;
    for (const auto& [name, line] : shot.probes) {
        // The fallback cells are the reference for the others and would match their own shape, so
        // they are left out of both the checks and the count.
        if (!name.starts_with("glyph-") || name.ends_with("-fallback")) continue;
        ++cells;
        SCOPED_TRACE(name);
        // The search starts at 6, just past "glyph-", and so finds the hyphen that ends the role.
        // A name like glyph-body-41 is cut at position 10 to glyph-body, whose reference is
        // glyph-body-fallback. A role must not contain a hyphen itself.
        const std::string role = name.substr(0, name.find('-', 6));
        const ProbeLine& fallback = probe(shot, role + "-fallback");
        EXPECT_GT(line.ink_pixels, 0);
        // Ink alone proves little, since the replacement character has ink too; a shape equal to
        // that of the same role's fallback shows that the glyph was not found.
        EXPECT_NE(line.shape, fallback.shape) << "drawn as the replacement character";
        EXPECT_TRUE(inside(line.ink_box, line.box)) << "spills out of its cell";
    }
    // Seven faces, each with printable ASCII but the space and the fourteen symbols.
    EXPECT_EQ(cells, 7 * (94 + 14));
}

}  // namespace
}  // namespace tavelin::test_ui::shot
