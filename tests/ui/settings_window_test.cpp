// The settings window: its value mappings, and the window's one SettingsChanged per edit.

#include "app/ui/windows/settings_values.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>
#include <variant>
#include <vector>

#include "app/ui/windows/settings.hpp"
#include "app/ui/windows/settings_controls.hpp"
#include "tests/ui/support/fixtures.hpp"
#include "tests/ui/support/fixtures_tools.hpp"
#include "tests/ui/ui_test.hpp"

namespace tavelin::test_ui {
namespace {

namespace w = app::ui::windows;

TEST(SettingsWindow, ZoomSliderPositionsAndTexts) {
    struct Case {
        float zoom;
        int percent;
        std::string text;
    };
    const std::vector<Case> cases{
        {0.75f, 75, "75%"}, {2.0f, 200, "200%"}, {1.0f, 100, "100%"}, {0.85f, 85, "85%"},
        {0.83f, 85, "83%"}, {0.5f, 75, "50%"},   {3.0f, 200, "300%"}, {1.124f, 110, "112%"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.zoom);
        EXPECT_EQ(w::zoom_percent(c.zoom), c.percent);
        EXPECT_EQ(w::zoom_text(c.zoom), c.text);
    }
    struct Back {
        int percent;
        float zoom;
    };
    const std::vector<Back> back{{75, 0.75f}, {200, 2.0f}, {100, 1.0f}, {85, 0.85f},
                                 {87, 0.85f}, {88, 0.9f},  {60, 0.75f}, {250, 2.0f}};
    for (const Back& b : back) {
        SCOPED_TRACE(b.percent);
        EXPECT_FLOAT_EQ(w::zoom_of_percent(b.percent), b.zoom);
    }
    EXPECT_EQ(w::zoom_text(w::zoom_of_percent(75)), "75%");
    EXPECT_EQ(w::zoom_text(w::zoom_of_percent(200)), "200%");
}

TEST(SettingsWindow, CountsHeldToTheirRanges) {
    struct Case {
        std::string name;
        std::uint64_t value;
        w::CountRange range;
        std::uint64_t expected;
    };
    const std::vector<Case> cases{
        {"timeout capped", 5000, w::timeout_range, 3600},
        {"timeout 0 allowed", 0, w::timeout_range, 0},
        {"parallel below 1", 0, w::parallel_range, 1},
        {"parallel above 64", 65, w::parallel_range, 64},
        {"history below 10", 9, w::history_range, 10},
        {"history above 10000", 10001, w::history_range, 10000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(w::clamp_count(c.value, c.range), c.expected);
    }
}

TEST(SettingsWindow, UntouchedAppendsNothingEvenOffTheSteps) {
    for (const float zoom : {1.0f, 0.83f, 0.5f, 3.0f}) {
        SCOPED_TRACE(zoom);
        app::AppState state = settings_state(app::Theme::Light);
        state.settings.zoom = zoom;
        state.settings.default_timeout_secs = 99999;  // outside the control's range
        Harness harness(state);
        fail_test(harness);
        EXPECT_EQ(harness.frames(3), std::vector<app::Action>{});
        EXPECT_EQ(harness.hover("settings-zoom"), std::vector<app::Action>{});
    }
}

TEST(SettingsWindow, SliderEndsShowTheirPercentages) {
    for (const auto& [zoom, text] :
         std::vector<std::pair<float, std::string>>{{0.75f, "75%"}, {2.0f, "200%"}}) {
        app::AppState state = settings_state(app::Theme::Light);
        state.settings.zoom = zoom;
        Harness harness(state);
        fail_test(harness);
        harness.frames(2);
        EXPECT_EQ(harness.require("settings-zoom").text, text);
    }
}

TEST(SettingsWindow, TheWindowHasItsSizeFromItsFirstFramesOn) {
    // Sized to its content, the window must not grow while it is looked at: controls as wide as
    // a share of the window would widen it again in every frame.
    const app::AppState state = settings_state(app::Theme::Light);
    Harness harness(state);
    fail_test(harness);
    harness.frames(3);
    const tk::Rect first = harness.require("settings-window").rect;
    harness.frames(30);
    EXPECT_EQ(harness.require("settings-window").rect, first);
    EXPECT_NEAR(harness.require("settings-zoom").rect.w, w::settings_control_width, 1.0f);
}

// Every change carries the whole copy: the edited field, every other one as it was.
TEST(SettingsWindow, EachEditAppendsTheWholeCopy) {
    struct Case {
        std::string name;
        std::function<std::vector<app::Action>(Harness&)> gesture;
        std::function<void(app::Settings&)> expect;  // the stored settings, edited as the gesture should
    };
    app::AppState state = settings_state(app::Theme::Light);
    state.settings.default_timeout_secs = 3590;
    state.settings.proxy_url = "http://typed:secret@proxy:3128";
    const std::vector<Case> cases{
        {"timeout dragged past its end", [](Harness& h) { return h.drag("settings-timeout", 400.0f, 0.0f); },
         [](app::Settings& s) { s.default_timeout_secs = 3600; }},
        {"parallel requests dragged below 1",
         [](Harness& h) { return h.drag("settings-parallel", -400.0f, 0.0f); },
         [](app::Settings& s) { s.max_concurrent_requests = 1; }},
        {"history size dragged below 10",
         [](Harness& h) { return h.drag("settings-history", -8000.0f, 0.0f); },
         [](app::Settings& s) { s.history_limit = 10; }},
        {"Manual keeps the typed URL", [](Harness& h) { return h.click("proxy-manual"); },
         [](app::Settings& s) { s.proxy_mode = app::ProxyMode::Manual; }},
        {"Dark", [](Harness& h) { return h.click("theme-dark"); },
         [](app::Settings& s) { s.theme = app::Theme::Dark; }},
        {"verify off", [](Harness& h) { return h.click("settings-verify-tls"); },
         [](app::Settings& s) { s.verify_tls = false; }},
        {"slider to its left end", [](Harness& h) { return h.drag("settings-zoom", -2000.0f, 0.0f); },
         [](app::Settings& s) { s.zoom = 0.75f; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Harness harness(state);
        fail_test(harness);
        harness.frames(2);
        const std::vector<app::Action> got = c.gesture(harness);
        ASSERT_FALSE(got.empty());
        app::Settings expected = state.settings;
        c.expect(expected);
        // A drag appends once per frame in which the value moved; the last one holds where it ended.
        for (const app::Action& action : got)
            ASSERT_TRUE(std::holds_alternative<app::action::SettingsChanged>(action));
        EXPECT_EQ(got.back(), app::Action{app::action::SettingsChanged{expected}});
    }
}

TEST(SettingsWindow, TheProxyFieldShowsOnlyForManual) {
    for (const app::ProxyMode mode : {app::ProxyMode::System, app::ProxyMode::None, app::ProxyMode::Manual}) {
        app::AppState state = settings_state(app::Theme::Light);
        state.settings.proxy_mode = mode;
        state.settings.proxy_url = "http://typed:secret@proxy:3128";
        Harness harness(state);
        fail_test(harness);
        EXPECT_EQ(harness.frames(2), std::vector<app::Action>{});
        const tk::Probe* field = harness.probe("settings-proxy-url");
        EXPECT_EQ(field != nullptr, mode == app::ProxyMode::Manual);
        if (field != nullptr) {
            EXPECT_EQ(field->text, state.settings.proxy_url);
            // Below the radio buttons.
            EXPECT_GT(field->rect.y, harness.require("proxy-manual").rect.y);
        }
        EXPECT_TRUE(
            harness.require(mode == app::ProxyMode::Manual ? "proxy-manual" : "proxy-system").selected ||
            mode == app::ProxyMode::None);
    }
}

TEST(SettingsWindow, CaFileRow) {
    app::AppState state = settings_state(app::Theme::Light);
    {
        Harness harness(state);
        fail_test(harness);
        harness.frames(2);
        EXPECT_EQ(harness.require("settings-ca-file").text, "System store only");
        EXPECT_EQ(harness.probe("settings-clear-ca"), nullptr);
        EXPECT_EQ(harness.require("settings-add-ca").text, "Add CA file\u2026");
        EXPECT_EQ(harness.click("settings-add-ca"), (std::vector<app::Action>{app::action::PickCaFile{}}));
    }
    state.settings.ca_file = "/etc/ssl/extra.pem";
    Harness harness(state);
    fail_test(harness);
    harness.frames(2);
    EXPECT_EQ(harness.require("settings-ca-file").text, "/etc/ssl/extra.pem");
    app::Settings cleared = state.settings;
    cleared.ca_file.reset();
    EXPECT_EQ(harness.click("settings-clear-ca"),
              (std::vector<app::Action>{app::action::SettingsChanged{cleared}}));
}

TEST(SettingsWindow, ANotANumberZoomIsNoChange) {
    app::Settings stored;
    stored.zoom = std::numeric_limits<float>::quiet_NaN();
    std::vector<app::Action> actions;
    w::append_settings_change(stored, stored, actions);
    EXPECT_TRUE(actions.empty());
    app::Settings edited = stored;
    edited.theme = app::Theme::Dark;
    w::append_settings_change(stored, edited, actions);
    EXPECT_EQ(actions.size(), 1U);
}

}  // namespace
}  // namespace tavelin::test_ui
