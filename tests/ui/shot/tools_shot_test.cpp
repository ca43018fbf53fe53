// Shots of the tool windows in a real window under Xvfb: the settings window and the
// environment editor with its masked value and eye button, their texts inked in the theme's
// colours and inside their boxes.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/ui/toolkit/visuals.hpp"
#include "tests/ui/shot/shot_run.hpp"

namespace tavelin::test_ui::shot {
namespace {

namespace tk = app::ui::toolkit;

Shot take(const std::string& fixture, const std::vector<std::string>& samples) {
    return shot::take(
        ShotRequest{.fixture = fixture, .theme = app::Theme::Light, .zoom = 1.0f, .samples = samples});
}

// Inked in about `want`, within its own box and the window.
void expect_text(const Shot& shot, const std::string& name, Colour want) {
    SCOPED_TRACE(name);
    const ProbeLine& p = probe(shot, name);
    EXPECT_GT(p.ink_pixels, 0);
    expect_near(p.ink, want, "ink");
    EXPECT_TRUE(inside(p.ink_box, p.box)) << "clipped or spilling";
    EXPECT_TRUE(inside(p.box, Box{0, 0, shot.width, shot.height})) << "outside the window";
}

TEST(ToolShots, SettingsLight) {
    const tk::Palette& p = tk::palette(false);
    const Shot shot = take("settings_light", {"settings-ca-file", "settings-add-ca", "settings-timeout",
                                              "settings-zoom", "theme-light", "proxy-system"});
    expect_text(shot, "settings-ca-file", of(p.weak));
    expect_text(shot, "settings-add-ca", of(p.normal));
    expect_text(shot, "settings-zoom", of(p.normal));
    EXPECT_GT(probe(shot, "settings-timeout").ink_pixels, 0);
    EXPECT_GT(probe(shot, "theme-light").ink_pixels, 0);
}

TEST(ToolShots, EnvEditorDrawsBulletsAndTheEye) {
    const tk::Palette& p = tk::palette(false);
    const Shot shot =
        take("env_editor", {"env-masked-3", "env-reveal-3", "env-name-0", "env-value-2", "env-save"});
    expect_text(shot, "env-masked-3", of(p.normal));
    // Eight bullets side by side: ink spread over most of the label's width.
    const ProbeLine& bullets = probe(shot, "env-masked-3");
    EXPECT_GT(bullets.ink_box.w, bullets.box.w * 3 / 4);
    const ProbeLine& eye = probe(shot, "env-reveal-3");
    EXPECT_GT(eye.ink_pixels, 10) << "the eye is not drawn";
    EXPECT_TRUE(inside(eye.ink_box, eye.box));
    expect_text(shot, "env-value-2", of(p.weak));
}

}  // namespace
}  // namespace tavelin::test_ui::shot
