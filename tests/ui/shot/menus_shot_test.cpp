// Shots of the menu bar, the tab bar and the URL bar under Xvfb: a collection with two tabs, one
// of them dirty and in flight, and the File menu opened by a click.

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "app/ui/toolkit/visuals.hpp"
#include "tests/ui/shot/shot_run.hpp"

namespace tavelin::test_ui::shot {
namespace {

namespace tk = app::ui::toolkit;

// The name of the first probe whose name is `prefix` and a number (a tab's id).
std::string numbered(const Shot& shot, const std::string& prefix) {
    for (const auto& [name, line] : shot.probes) {
        if (name.size() > prefix.size() && name.starts_with(prefix) &&
            std::isdigit(static_cast<unsigned char>(name[prefix.size()])) != 0) {
            return name;
        }
    }
    ADD_FAILURE() << "no probe " << prefix << "N";
    return prefix;
}

class MenusShot : public testing::TestWithParam<app::Theme> {};

TEST_P(MenusShot, CollectionWithTwoTabs) {
    const app::Theme theme = GetParam();
    const tk::Palette& p = tk::palette(theme == app::Theme::Dark);
    const Shot shot = take({.fixture = "collection_two_tabs", .theme = theme, .samples = {"all"}});
    const ProbeLine& menu = probe(shot, "menu");
    const ProbeLine& label = probe(shot, "env-label");
    const ProbeLine& picker = probe(shot, "env-picker");
    const ProbeLine& edit = probe(shot, "env-edit");

    // The picker at the right end of the bar, reading label, combo box, "Edit…".
    for (const ProbeLine* part : {&label, &picker, &edit}) {
        EXPECT_TRUE(inside(part->box, menu.box));
        EXPECT_GT(part->ink_pixels, 0);
        EXPECT_TRUE(inside(part->ink_box, part->box)) << "clipped";
    }
    EXPECT_LT(label.box.x + label.box.w, picker.box.x + 1);
    EXPECT_LT(picker.box.x + picker.box.w, edit.box.x + 1);
    EXPECT_GT(edit.box.x + edit.box.w, shot.width - 24);
    EXPECT_GT(label.box.x, probe(shot, "menu-help").box.x + probe(shot, "menu-help").box.w);
    expect_near(label.ink, of(p.normal), "label");
    expect_near(label.background, of(p.panel), "label's background");
    expect_near(picker.background, of(p.widget), "combo box");
    expect_near(probe(shot, "env-picker-face").ink, of(p.normal), "combo box's face");

    // The dirty tab in flight, its markers whole and inside its own box.
    const std::string method = numbered(shot, "method-");
    const std::string active = "tab-" + method.substr(std::string("method-").size());
    const ProbeLine& tab_line = probe(shot, active);
    EXPECT_GT(tab_line.ink_pixels, 0);
    EXPECT_TRUE(inside(tab_line.ink_box, tab_line.box)) << "tab label clipped";
    expect_near(tab_line.background, of(p.selection), "the active tab");
    expect_near(tab_line.ink, of(p.normal), "the active tab's text");
    const ProbeLine& strip = probe(shot, "tabs");
    EXPECT_TRUE(inside(tab_line.box, strip.box));

    // The method's face: bold and in the method's colour.
    const ProbeLine& face = probe(shot, method + "-face");
    EXPECT_GT(face.ink_pixels, 0);
    EXPECT_TRUE(inside(face.ink_box, face.box));
    if (theme == app::Theme::Dark) expect_near(face.ink, Colour{249, 174, 36}, "POST in dark");
    expect_near(face.ink, face.colour, "the method's colour");

    // The URL bar's buttons on one row, nothing on top of another.
    const std::vector<std::string> row{method, "cancel", "save", "request-menu"};
    for (std::size_t i = 0; i < row.size(); ++i) {
        EXPECT_GT(probe(shot, row[i]).ink_pixels, 0) << row[i];
        for (std::size_t k = i + 1; k < row.size(); ++k) {
            EXPECT_FALSE(overlap(probe(shot, row[i]).box, probe(shot, row[k]).box))
                << row[i] << " " << row[k];
            EXPECT_LT(probe(shot, row[i]).box.x, probe(shot, row[k]).box.x) << row[i] << " " << row[k];
        }
    }
}

TEST(MenusShotZoom, NothingClippedOrOverlappingAtDoubleZoom) {
    const Shot shot =
        take({.fixture = "collection_two_tabs", .theme = app::Theme::Dark, .zoom = 2.0f, .samples = {"all"}});
    const std::string method = numbered(shot, "method-");
    const std::string tab = "tab-" + method.substr(std::string("method-").size());
    const Box window{0, 0, shot.width, shot.height};
    const std::vector<std::string> row{"menu-help", "env-label", "env-picker", "env-edit"};
    const std::vector<std::string> url_row{method, "url-" + method.substr(std::string("method-").size()),
                                           "cancel", "save", "request-menu"};
    for (const std::vector<std::string>* r : {&row, &url_row}) {
        for (std::size_t i = 0; i < r->size(); ++i) {
            SCOPED_TRACE((*r)[i]);
            const ProbeLine& line = probe(shot, (*r)[i]);
            EXPECT_TRUE(inside(line.box, window));
            EXPECT_TRUE(inside(line.ink_box, line.box)) << "clipped";
            if (i > 0) {
                EXPECT_FALSE(overlap(probe(shot, (*r)[i - 1]).box, line.box));
            }
        }
    }
    EXPECT_TRUE(inside(probe(shot, tab).ink_box, probe(shot, tab).box));
    expect_near(probe(shot, method + "-face").ink, Colour{249, 174, 36}, "POST in dark");
}

TEST_P(MenusShot, FileMenuOpen) {
    const app::Theme theme = GetParam();
    const tk::Palette& p = tk::palette(theme == app::Theme::Dark);
    const std::vector<std::string> entries{"New tab          Ctrl+T", "Save              Ctrl+S",
                                           "Close all tabs  Ctrl+Shift+W", "Quit"};
    std::vector<std::string> samples = entries;
    samples.push_back("menu-tip");
    samples.push_back("menu-file");
    const Shot shot =
        take({.fixture = "file_menu_open", .theme = theme, .samples = samples, .clicks = {"menu-file"}});
    const ProbeLine& tip = probe(shot, "menu-tip");
    expect_near(tip.ink, of(p.weak), "the tip");
    expect_near(tip.background, of(p.background), "the menu");
    // The shortcut ends each line: the ink of an entry with a shortcut reaches further right than
    // "Quit", and every entry's ink stays inside the menu, below the bar.
    const ProbeLine& quit = probe(shot, "Quit");
    for (const std::string& name : entries) {
        SCOPED_TRACE(name);
        const ProbeLine& line = probe(shot, name);
        EXPECT_GT(line.ink_pixels, 0);
        EXPECT_TRUE(inside(line.ink_box, line.box)) << "clipped";
        expect_near(line.ink, of(p.normal), "entry text");
        expect_near(line.background, of(p.background), "menu background");
        EXPECT_GE(line.box.y, probe(shot, "menu-file").box.y + probe(shot, "menu-file").box.h);
        if (name != "Quit") {
            EXPECT_GT(line.ink_box.x + line.ink_box.w, quit.ink_box.x + quit.ink_box.w + 60);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Themes, MenusShot, testing::Values(app::Theme::Light, app::Theme::Dark),
                         [](const testing::TestParamInfo<app::Theme>& param) {
                             return param.param == app::Theme::Dark ? std::string("dark")
                                                                    : std::string("light");
                         });

}  // namespace
}  // namespace tavelin::test_ui::shot
