// Shots of the sidebar's tree and of a dialog over the window, under Xvfb: the folder and file
// icons are drawn (not the replacement character), method labels take their colours in a
// monospace font, and the consolidation dialog stands over a dimmed window with its combo box and
// its warning notes in the warning colour. The PNGs stay in the build folder's ui-shots/.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/ui/toolkit/visuals.hpp"
#include "app/ui/widgets/method_color.hpp"
#include "tests/ui/shot/shot_run.hpp"

namespace tavelin::test_ui::shot {
namespace {

namespace tk = app::ui::toolkit;

constexpr int tolerance = 8;

Shot take_shot(const std::string& fixture, app::Theme theme, std::vector<std::string> samples) {
    return take(ShotRequest{.fixture = fixture, .theme = theme, .samples = std::move(samples)});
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
        const Shot shot = take_shot("sidebar_tree", theme, {folder, file, get, post, del, "sidebar"});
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
            const ProbeLine& p = probe(shot, m.probe);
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
        const Shot shot = take_shot("dialog_consolidate", theme,
                                    {"tavelin-dialog", "consolidate-target", "consolidate-note-2",
                                     "consolidate-shared", "central", "dialog-heading"});
        const ProbeLine& dialog = probe(shot, "tavelin-dialog");
        EXPECT_GE(dialog.box.w, 460);
        EXPECT_TRUE(inside(dialog.box, Box{0, 0, shot.width, shot.height}));
        // The window behind is dimmed: its central area no longer shows the theme's background.
        EXPECT_FALSE(near(probe(shot, "central").background, of(p.background), tolerance))
            << hex(probe(shot, "central").background);
        EXPECT_GT(probe(shot, "consolidate-shared").ink_pixels, 0);
        const ProbeLine& combo = probe(shot, "consolidate-target");
        EXPECT_GT(combo.ink_pixels, 0);
        EXPECT_TRUE(inside(combo.box, dialog.box)) << "the combo box inside the dialog";
        const ProbeLine& note = probe(shot, "consolidate-note-2");
        EXPECT_GT(note.ink_pixels, 0);
        expect_near(note.ink, of(p.warning), "warning note");
        EXPECT_TRUE(inside(note.box, dialog.box));
        EXPECT_GT(probe(shot, "dialog-heading").ink_pixels, 0);
    }
}

TEST(UiShotSidebar, TheSharedAuthListDrawsItsHighlightedChoiceInTheThemesColours) {
    for (const app::Theme theme : themes) {
        SCOPED_TRACE(theme == app::Theme::Dark ? "dark" : "light");
        const Shot shot = take(ShotRequest{.fixture = "dialog_consolidate",
                                           .theme = theme,
                                           .samples = {"consolidate-choice-0", "consolidate-choice-1"},
                                           .clicks = {"consolidate-target"},
                                           .suffix = "-open"});
        // The list's own texture lost, the highlighted row was a black bar under dark text.
        const ProbeLine& chosen = probe(shot, "consolidate-choice-0");
        EXPECT_FALSE(near(chosen.background, Colour{0, 0, 0}, tolerance)) << hex(chosen.background);
        EXPECT_GT(chosen.ink_pixels, 0);
        EXPECT_GT(probe(shot, "consolidate-choice-1").ink_pixels, 0);
    }
}

}  // namespace
}  // namespace tavelin::test_ui::shot
