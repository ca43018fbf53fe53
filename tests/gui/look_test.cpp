/*
 * Checks Look against a live ImGui context: the zoom has to reach the text through the font atlas
 * and the style sizes, and the theme has to reach the background colour. Each test gets its own
 * context, builds its Look inside it, sets a zoom or a theme and reads back the result. Zoom
 * results are read from ImGui's global IO and style after prepare_frame(), while a theme is read
 * from Look right after set_theme().
 */
#include "gui/look.hpp"

#include <gtest/gtest.h>
#include <imgui.h>

#include <cmath>
#include <limits>

namespace tavelin::gui {
namespace {

class LookTest : public ::testing::Test {
  protected:
    void SetUp() override { context_ = ImGui::CreateContext(); }
    void TearDown() override { ImGui::DestroyContext(context_); }

    static float font_size() { return ImGui::GetIO().Fonts->Fonts[font_sans]->FontSize; }
    // Atlas size times global scale. At zoom 1.25 the atlas is built for 1.5, so the scale must be
    // about 1.25 / 1.5 = 0.83.
    static float drawn_size() { return font_size() * ImGui::GetIO().FontGlobalScale; }

  private:
    ImGuiContext* context_ = nullptr;
};

TEST_F(LookTest, ZoomScalesTextAndSizesAndNeverMagnifiesTheAtlas) {
    Look look(FontFiles::read(FontPaths{}), true);
    EXPECT_TRUE(look.prepare_frame());
    EXPECT_FLOAT_EQ(drawn_size(), font_base_size);
    const float base_padding = ImGui::GetStyle().WindowPadding.x;

    struct Case {
        float zoom;
        float atlas_size;
        bool rebuilt;
    };
    // Half steps: 1.25 is drawn from the atlas of 1.5, and 1.4 from the same one.
    const Case cases[] = {{1.25f, 1.5f * font_base_size, true},
                          {1.4f, 1.5f * font_base_size, false},
                          {2.0f, 2.0f * font_base_size, true},
                          {0.5f, 0.5f * font_base_size, true},
                          {3.0f, 3.0f * font_base_size, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.zoom);
        look.set_zoom(c.zoom);
        EXPECT_EQ(look.prepare_frame(), c.rebuilt);
        EXPECT_FLOAT_EQ(font_size(), std::round(c.atlas_size));
        EXPECT_LE(ImGui::GetIO().FontGlobalScale, 1.0f);
        EXPECT_NEAR(drawn_size(), c.zoom * font_base_size, 0.5f);
        // Compared with the padding measured before the loop, so scaling that piled up from case
        // to case would show: 1.25 and then 1.4 would give 1.75 times the base instead of 1.4.
        EXPECT_NEAR(ImGui::GetStyle().WindowPadding.x, std::floor(base_padding * c.zoom), 1.0f);
    }
}

TEST_F(LookTest, ABrokenZoomDrawsAtTheNormalSize) {
    Look look(FontFiles::read(FontPaths{}), true);
    look.prepare_frame();
    for (const float zoom :
         {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(), 0.0f, -2.0f}) {
        SCOPED_TRACE(zoom);
        // Starting from 2.0 each time proves that the broken value itself brings the normal size
        // back. A Look that ignored it would stay at double size.
        look.set_zoom(2.0f);
        look.prepare_frame();
        look.set_zoom(zoom);
        look.prepare_frame();
        EXPECT_FLOAT_EQ(drawn_size(), font_base_size);
    }
}

TEST_F(LookTest, TheThemeSetsTheBackgroundAtOnce) {
    Look look(FontFiles::read(FontPaths{}), /*system_dark=*/false);
    look.prepare_frame();
    struct Case {
        app::Theme theme;
        bool dark;
    };
    for (const Case c : {Case{app::Theme::System, false}, Case{app::Theme::Dark, true},
                         Case{app::Theme::Light, false}, Case{app::Theme::Dark, true}}) {
        look.set_theme(c.theme);
        EXPECT_EQ(look.dark(), c.dark);
        const auto background = look.background();
        EXPECT_FLOAT_EQ(background[0], c.dark ? 0.06f : 0.94f);
        EXPECT_FLOAT_EQ(background[3], 1.0f);
    }
}

}  // namespace
}  // namespace tavelin::gui
