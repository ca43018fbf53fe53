// The About window: its heading from the program's version, the transfer library's line, and
// the shortcuts grid from the key handling's own table.

#include "app/ui/windows/about.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/ui/shortcuts.hpp"
#include "tests/ui/support/fixtures.hpp"
#include "tests/ui/support/fixtures_tools.hpp"
#include "tests/ui/ui_test.hpp"
#include "version/version.hpp"

namespace tavelin::test_ui {
namespace {

namespace w = app::ui::windows;

// The list is written out by hand and not built from the table, so a row added, removed, moved or
// reworded fails here until both agree.
TEST(AboutWindow, EightShortcutRowsInTheKeyHandlingsOrder) {
    const auto rows = w::about_rows();
    const std::vector<std::pair<std::string_view, std::string_view>> expected{
        {"Ctrl+Enter", "Send"},
        {"Ctrl+S", "Save"},
        {"Ctrl+T", "New tab"},
        {"Ctrl+W", "Close tab"},
        {"Ctrl+Shift+W", "Close all tabs"},
        {"Ctrl+L", "Focus the URL bar"},
        {"Ctrl+P", "Quick-open a request"},
        {"Ctrl+F", "Find in the response"},
    };
    EXPECT_EQ(rows, expected);
    EXPECT_EQ(w::about_heading(), std::string("tavelin ") + program_version);
    // The line before ties the heading to the version constant; this literal pins its value, so a
    // version change has to be made here and in the drawing test below.
    EXPECT_EQ(w::about_heading(), "tavelin 0.2.2");
}

TEST(AboutWindow, DrawsHeadingLibraryAndGrid) {
    const app::AppState state = about_state();
    Harness harness(state);
    fail_test(harness);
    // Drawing without input must append no action.
    EXPECT_EQ(harness.frames(2), std::vector<app::Action>{});
    EXPECT_EQ(harness.require("about-heading").text, "tavelin 0.2.2");
    EXPECT_EQ(harness.require("about-heading").colour,
              palette_colour(app::Theme::Light, &tk::Palette::strong));
    EXPECT_EQ(harness.require("about-purpose").text, "A small API client for .http files.");
    EXPECT_TRUE(harness.require("about-curl").text.starts_with("libcurl "))
        << harness.require("about-curl").text;
    EXPECT_EQ(harness.require("about-shortcuts").text, "Shortcuts");
    // Probe ids end in the row's index, so row 0 is keys-key-0 beside keys-meaning-0.
    for (std::size_t n = 0; n < app::ui::SHORTCUTS.size(); ++n) {
        SCOPED_TRACE(n);
        const tk::Probe& key = harness.require("keys-key-" + std::to_string(n));
        const tk::Probe& meaning = harness.require("keys-meaning-" + std::to_string(n));
        EXPECT_EQ(key.text, app::ui::SHORTCUTS[n].keys);
        EXPECT_EQ(meaning.text, app::ui::SHORTCUTS[n].meaning);
        // One grid row: the meaning beside its key, rows going down.
        EXPECT_FLOAT_EQ(key.rect.y, meaning.rect.y);
        EXPECT_LT(key.rect.x, meaning.rect.x);
        // Row 0 has no row above it, and n - 1 would wrap round, as n is unsigned.
        if (n > 0) {
            EXPECT_GT(key.rect.y, harness.require("keys-key-" + std::to_string(n - 1)).rect.y);
        }
    }
    // Ids count from 0: eight rows end at keys-key-7, so a probe with suffix 8 would mean a ninth
    // row was drawn.
    EXPECT_EQ(harness.probe("keys-key-8"), nullptr);
}

}  // namespace
}  // namespace tavelin::test_ui
