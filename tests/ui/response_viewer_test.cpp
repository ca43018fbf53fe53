// The response viewer: its status row (status colours, size, time, version, the body actions),
// the running request, the section selectors, the headers with the final URL, and the timings
// waterfall, as tables of the plain decisions and drawn by the headless harness.

#include "app/ui/response/viewer.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/ui/response/summary.hpp"
#include "app/ui/response/timings_layout.hpp"
#include "tests/ui/support/fixtures.hpp"
#include "tests/ui/support/fixtures_response.hpp"
#include "tests/ui/ui_test.hpp"

namespace tavelin::test_ui {
namespace {

using app::Action;
namespace action = app::action;
namespace response = app::ui::response;

// Needs an active tab that exists: neither the id nor the lookup is checked. The reference points
// into `state`, so a change made through it shows up in the state handed to a harness afterwards.
app::Tab& active(app::AppState& state) {
    return *state.find_tab(*state.active_tab);
}

app::AppState with_body(std::string body, std::string_view type) {
    app::AppState state = with_tabs(1);
    give_response(state, std::move(body), type);
    return state;
}

TEST(StatusRow, SizesInBinaryMultiples) {
    const std::vector<std::pair<std::uint64_t, std::string>> cases{
        {0, "0 B"},
        {1023, "1023 B"},
        {1024, "1.0 KB"},
        {1536, "1.5 KB"},
        {1048575, "1024.0 KB"},
        {1048576, "1.0 MB"},
        {52428800, "50.0 MB"},
        {1073741824, "1024.0 MB"},
    };
    for (const auto& [size, text] : cases) {
        SCOPED_TRACE(size);
        EXPECT_EQ(response::size_text(size), text);
    }
}

// The first digit of the status picks the colour: 2xx, 3xx and 4xx have one each, and the rest,
// 101 and 0 as much as 503, share the red. The number is always followed by a space, so an empty
// reason leaves "200 " with the space at its end.
TEST(StatusRow, StatusTextAndClassColoursInBothThemes) {
    struct Case {
        std::uint16_t status;
        std::string reason;
        std::string text;
        tk::Rgb light;
        tk::Rgb dark;
    };
    const tk::Rgb red_light{185, 28, 28};
    const tk::Rgb red_dark{248, 113, 113};
    const std::vector<Case> cases{
        {200, "OK", "200 OK", {21, 128, 61}, {74, 222, 128}},
        {200, "", "200 ", {21, 128, 61}, {74, 222, 128}},
        {302, "Found", "302 Found", {29, 78, 216}, {96, 165, 250}},
        {404, "Not Found", "404 Not Found", {180, 83, 9}, {251, 191, 36}},
        {101, "Switching Protocols", "101 Switching Protocols", red_light, red_dark},
        {503, "Service Unavailable", "503 Service Unavailable", red_light, red_dark},
        {0, "", "0 ", red_light, red_dark},
    };
    for (const Case& c : cases) {
        for (const app::Theme theme : {app::Theme::Light, app::Theme::Dark}) {
            SCOPED_TRACE(c.text + " " + theme_name(theme));
            app::AppState state = with_body("{}", "application/json");
            // Set before the harness is built, so that its first frame already shows this status.
            active(state).response->response.status = c.status;
            active(state).response->response.reason = c.reason;
            Harness harness(state, {.theme = theme});
            fail_test(harness);
            harness.frames(2);
            const tk::Probe& status = harness.require("response-status");
            EXPECT_EQ(status.text, c.text);
            EXPECT_EQ(status.colour, theme == app::Theme::Dark ? c.dark : c.light);
        }
    }
}

// The time is cut to whole milliseconds, not rounded: 1 s and 234999999 ns is 1234.999999 ms and
// reads "1234 ms". The size comes from the 1536 bytes of the body, 1.5 times 1024.
TEST(StatusRow, TimeSizeVersionAndTempFileNote) {
    app::AppState state = with_body(std::string(1536, 'x'), "text/plain");
    http::Response& r = active(state).response->response;
    r.timings.total = Duration{1, 234'999'999};
    r.http_version = "";
    Harness harness(state);
    fail_test(harness);
    harness.frames(2);
    EXPECT_EQ(harness.require("response-time").text, "1234 ms");
    EXPECT_EQ(harness.require("response-size").text, "1.5 KB");
    // Drawn even when empty, in the weak style.
    EXPECT_EQ(harness.require("response-version").text, "");
    EXPECT_EQ(harness.require("response-version").colour, tk::palette(false).weak);
    EXPECT_EQ(harness.probe("response-temp-file"), nullptr);
    // The body actions sit at the right end of the row, "Save to file…" rightmost.
    const tk::Probe& save = harness.require("response-save");
    const tk::Probe& copy = harness.require("response-copy");
    EXPECT_EQ(save.text, "Save to file\u2026");
    EXPECT_LT(copy.rect.right(), save.rect.x);
    // The button's right edge may stop up to 12 pixels short of the area's, which leaves room for
    // a margin.
    EXPECT_GT(save.rect.right(), harness.require("response-area").rect.right() - 12.0f);
    // A top edge within 4 pixels of the status text's means that the buttons share its row and
    // have not moved to one below.
    EXPECT_NEAR(save.rect.y, harness.require("response-status").rect.y, 4.0f);
    EXPECT_EQ(harness.click("response-save"),
              (std::vector<Action>{action::SaveResponseBody{*state.active_tab}}));
}

TEST(StatusRow, CopyBodyOfferedAndWhatItCopies) {
    struct Case {
        std::string name;
        app::AppState state;
        // An empty string differs from none: the button is there, and clicking it puts an empty
        // text on the clipboard.
        std::optional<std::string> copied;  // none: no "Copy body"
    };
    const auto with_view = [](app::BodyView view) {
        app::AppState s = with_body(R"({"a":1})", "application/json");
        active(s).body_view = view;
        return s;
    };
    // The copied text follows the view shown, with the raw text standing in where there is no
    // pretty one. In the last case the response is there but its prepared body is not, so there is
    // no text to offer yet.
    const std::vector<Case> cases{
        {"pretty view copies the pretty text", with_view(app::BodyView::Pretty), "{\n  \"a\": 1\n}"},
        {"raw view copies the raw text although pretty exists", with_view(app::BodyView::Raw), R"({"a":1})"},
        {"text in pretty view copies raw", with_body("plain words", "text/plain"), "plain words"},
        {"an empty body copies the empty text", with_body("", "text/plain"), ""},
        {"an image is not offered", response_image("png"), std::nullopt},
        {"nothing while preparing",
         [] {
             app::AppState s = with_body("{}", "application/json");
             active(s).response->prepared.reset();
             return s;
         }(),
         std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Harness harness(c.state);
        fail_test(harness);
        harness.frames(2);
        // Saving is offered in every case, even where copying is not, so a missing "Copy body"
        // can't come from a status row that was not drawn at all.
        ASSERT_NE(harness.probe("response-save"), nullptr);
        // Stops the case on a mismatch, because the click below needs the button to exist.
        ASSERT_EQ(harness.probe("response-copy") != nullptr, c.copied.has_value());
        if (!c.copied) continue;
        EXPECT_EQ(harness.require("response-copy").text, "Copy body");
        EXPECT_EQ(harness.click("response-copy"), std::vector<Action>{}) << "copying is no action";
        // The whole list is compared, so one click must add exactly one entry.
        EXPECT_EQ(harness.clipboard(), std::vector<std::string>{*c.copied});
    }
    // The same decision without a harness: no prepared body, no text.
    EXPECT_EQ(response::copy_body_text(std::nullopt, app::BodyView::Pretty), std::nullopt);
}

TEST(StatusRow, ARunningRequestHidesAnOlderResponseAndKeepsFramesComing) {
    app::AppState state = with_body("{}", "application/json");
    start_send(state, *state.active_tab);
    // The tab must hold both a running request and an older response; without the second, the
    // missing status row below would prove nothing.
    ASSERT_TRUE(active(state).in_flight.has_value());
    ASSERT_TRUE(active(state).response.has_value());
    Harness harness(state);
    fail_test(harness);
    harness.frames(2);
    EXPECT_EQ(harness.probe("response-status"), nullptr);
    EXPECT_EQ(harness.probe("response-body-tab"), nullptr);
    EXPECT_NE(harness.probe("response-spinner"), nullptr);
    // The elapsed time moves only if frames are drawn, and no input arrives while waiting, so the
    // view has to ask for the next frame itself. The count must therefore grow with a frame in
    // which nothing else happens.
    const int before = harness.repaint_requests();
    harness.frames(1);
    EXPECT_GT(harness.repaint_requests(), before);
    // The harness clock moves one sixtieth of a second a frame, from the send's start.
    EXPECT_EQ(harness.require("response-sending").text, "Sending\u2026 0.0 s");
    // The 2 + 1 frames drawn so far and these 57 make 60, which is one second to within a frame.
    harness.frames(57);
    EXPECT_EQ(harness.require("response-sending").text, "Sending\u2026 1.0 s");
    EXPECT_EQ(harness.click("response-cancel"), (std::vector<Action>{action::Cancel{*state.active_tab}}));
}

TEST(StatusRow, ErrorAndPlaceholder) {
    app::AppState failed = with_tabs(1);
    active(failed).error = "Cancelled";
    Harness harness(failed);
    fail_test(harness);
    harness.frames(2);
    EXPECT_EQ(harness.require("response-error").text, "Cancelled");
    EXPECT_EQ(harness.require("response-error").colour, tk::palette(false).error);

    // A tab with neither response, error nor running request shows the placeholder.
    const app::AppState fresh = with_tabs(1);
    Harness empty(fresh);
    fail_test(empty);
    empty.frames(2);
    const tk::Probe& placeholder = empty.require("response-placeholder");
    EXPECT_EQ(placeholder.text, "Send the request to see the response here.");
    const tk::Rect area = empty.require("response-area").rect;
    EXPECT_NEAR(placeholder.rect.x + placeholder.rect.w / 2.0f, area.x + area.w / 2.0f, 2.0f);
    // Looser than the horizontal check: the middle of the text may be off by an eighth of the
    // area's height.
    EXPECT_NEAR(placeholder.rect.y + placeholder.rect.h / 2.0f, area.y + area.h / 2.0f, area.h / 8.0f);
    // With nothing running the view asks for no further frames, so an idle window doesn't keep
    // redrawing, unlike the one with a running request.
    EXPECT_EQ(empty.repaint_requests(), 0);
}

// A click on the section already shown still appends its action; the first click below is that
// case, since Body was just found selected. Code that handles the action has to accept a section
// that is already set.
TEST(StatusRow, SectionSelectorsAppendTheirSectionEvenWhenSelected) {
    const app::AppState state = with_body("{}", "application/json");
    const app::TabId id = *state.active_tab;
    Harness harness(state);
    fail_test(harness);
    harness.frames(2);
    // The number in brackets is the count of response headers.
    EXPECT_EQ(harness.require("response-headers-tab").text, "Headers (3)");
    EXPECT_TRUE(harness.require("response-body-tab").selected);
    EXPECT_FALSE(harness.require("response-timings-tab").selected);
    const std::vector<std::pair<std::string, app::ResponseTab>> clicks{
        {"response-body-tab", app::ResponseTab::Body},
        {"response-headers-tab", app::ResponseTab::Headers},
        {"response-timings-tab", app::ResponseTab::Timings},
    };
    for (const auto& [probe, section] : clicks) {
        SCOPED_TRACE(probe);
        EXPECT_EQ(harness.click(probe), (std::vector<Action>{action::SetResponseTab{id, section}}));
    }
}

TEST(StatusRow, HeadersInOrderAndTheFinalUrlWhenItDiffersFromTheWrittenOne) {
    struct Case {
        std::string name;
        std::string written;
        std::string effective;
        std::optional<std::string> line;
    };
    const std::vector<Case> cases{
        {"same URL", "https://api.example.com/items/1", "https://api.example.com/items/1", std::nullopt},
        {"a placeholder, no redirect", "https://{{host}}/items/1", "https://api.example.com/items/1",
         "Final URL: https://api.example.com/items/1"},
        {"a redirect", "https://api.example.com/old", "https://api.example.com/new",
         "Final URL: https://api.example.com/new"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        app::AppState state = *fixture("response_headers");
        active(state).request.url = c.written;
        active(state).response->response.effective_url = c.effective;
        // The decision is checked on its own first, then as drawn, so a failure tells the two
        // apart.
        EXPECT_EQ(response::final_url_text(c.effective, c.written), c.line);
        Harness harness(state);
        fail_test(harness);
        harness.frames(2);
        EXPECT_EQ(harness.require("header-name-0").text, "Content-Type");
        EXPECT_EQ(harness.require("header-value-0").text, "application/json");
        EXPECT_EQ(harness.require("header-name-2").text, "Server");
        EXPECT_LT(harness.require("header-name-0").rect.y, harness.require("header-name-1").rect.y);
        const tk::Probe* final_url = harness.probe("response-final-url");
        // An assertion that ends the test, as the pointer is followed below whenever a line is
        // expected.
        ASSERT_EQ(final_url != nullptr, c.line.has_value());
        if (c.line) {
            EXPECT_EQ(final_url->text, *c.line);
            EXPECT_EQ(final_url->colour, tk::palette(false).weak);
            // The line sits under the last of the three headers.
            EXPECT_GT(final_url->rect.y, harness.require("header-name-2").rect.bottom());
        }
    }
}

// The arguments are moments counted from the start of the request, not lengths of phases: 10, 30,
// 50, 80, 100 means phases of 10, 20, 20, 30 and 20 ms.
http::Timings timings_ms(std::uint64_t dns, std::uint64_t connect, std::uint64_t tls, std::uint64_t ttfb,
                         std::uint64_t total) {
    return http::Timings{Duration::from_millis(dns), Duration::from_millis(connect),
                         Duration::from_millis(tls), Duration::from_millis(ttfb),
                         Duration::from_millis(total)};
}

// A bar runs from the end of the phase before to its own end, scaled by bar width over total time.
// In "every phase" the connection lasts from 10 to 30 of 100 ms on 200 points, so its bar goes
// from 20 to 60.
TEST(Timings, WaterfallOnACommonScale) {
    struct Case {
        std::string name;
        http::Timings timings;
        float bar_max;
        // Measured from the left edge of the bar cell, which the check below puts at 50.
        std::vector<std::pair<float, float>> bars;  // left, right
        std::vector<std::string> durations;
        std::string total;
    };
    // A phase of no length still gets a bar one point wide, unless it starts at the cell's right
    // edge: in the last case the download is 100 to 100. There the wait of 10 ms exceeds the total
    // of 5, so its bar is cut from 200 points to 100 while its text keeps "10.0 ms", and the
    // download reads 0.0 ms, not a negative time. Without TLS the wait starts at 20, the end of
    // the connection, not at the zero of the TLS mark.
    const std::vector<Case> cases{
        {"every phase",
         timings_ms(10, 30, 50, 80, 100),
         200.0f,
         {{0, 20}, {20, 60}, {60, 100}, {100, 160}, {160, 200}},
         {"10.0 ms", "20.0 ms", "20.0 ms", "30.0 ms", "20.0 ms"},
         "100.0 ms"},
        {"a zero total: 0.1 ms, every bar one point",
         timings_ms(0, 0, 0, 0, 0),
         100.0f,
         {{0, 1}, {0, 1}, {0, 1}, {0, 1}, {0, 1}},
         {"0.0 ms", "0.0 ms", "0.0 ms", "0.0 ms", "0.0 ms"},
         "0.1 ms"},
        {"without TLS the wait counts from the connection",
         timings_ms(0, 20, 0, 60, 100),
         100.0f,
         {{0, 1}, {0, 20}, {20, 21}, {20, 60}, {60, 100}},
         {"0.0 ms", "20.0 ms", "0.0 ms", "40.0 ms", "40.0 ms"},
         "100.0 ms"},
        {"a phase past the total is clamped to the cell",
         timings_ms(0, 0, 0, 10, 5),
         100.0f,
         {{0, 1}, {0, 1}, {0, 1}, {0, 100}, {100, 100}},
         {"0.0 ms", "0.0 ms", "0.0 ms", "10.0 ms", "0.0 ms"},
         "5.0 ms"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const response::TimingsLayout layout = response::timings_layout(c.timings, 50.0f, c.bar_max, 1.0f);
        // Checked first, because the loop indexes five rows.
        ASSERT_EQ(layout.rows.size(), 5U);
        const std::vector<std::string_view> labels{"DNS lookup", "TCP connect", "TLS handshake",
                                                   "Waiting (TTFB)", "Download"};
        for (std::size_t i = 0; i < 5; ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(layout.rows[i].label, labels[i]);
            EXPECT_EQ(layout.rows[i].duration, c.durations[i]);
            EXPECT_NEAR(layout.rows[i].left, 50.0f + c.bars[i].first, 0.01f);
            EXPECT_NEAR(layout.rows[i].right, 50.0f + c.bars[i].second, 0.01f);
        }
        EXPECT_EQ(layout.total, c.total);
    }
}

// The bars get what is left of the width after 260 points times the scale, but at least 100 times
// the scale: 1000 - 260 is 740, 1000 - 520 is 480, and 300 - 260 is only 40, so 100 is used.
TEST(Timings, BarWidthFromTheSectionNotBelowAHundredPoints) {
    EXPECT_EQ(response::timings_bar_max(1000.0f, 1.0f), 740.0f);
    EXPECT_EQ(response::timings_bar_max(300.0f, 1.0f), 100.0f);
    EXPECT_EQ(response::timings_bar_max(0.0f, 2.0f), 200.0f);
    EXPECT_EQ(response::timings_bar_max(1000.0f, 2.0f), 480.0f);
}

TEST(Timings, DrawnBarsStayInTheirCellsEvenInANarrowSection) {
    // One roomy width and one narrow one.
    for (const float width : {1280.0f, 700.0f}) {
        SCOPED_TRACE(width);
        const app::AppState state = *fixture("response_timings");
        Harness harness(state, {.width = width});
        fail_test(harness);
        harness.frames(3);
        EXPECT_EQ(harness.require("timings-label-3").text, "Waiting (TTFB)");
        EXPECT_EQ(harness.require("timings-ms-3").text, "76.0 ms");
        EXPECT_EQ(harness.require("timings-total").text, "180.0 ms");
        const tk::Rect first = harness.require("timings-bar-0").rect;
        const tk::Rect last = harness.require("timings-bar-4").rect;
        // The full extent as drawn, from the start of the first bar to the end of the last.
        const float bar_max = (last.right() - first.x);
        // One less than the minimum of 100, to allow for rounding.
        EXPECT_GE(bar_max, 99.0f);
        for (int i = 0; i < 5; ++i) {
            const tk::Probe& bar = harness.require("timings-bar-" + std::to_string(i));
            EXPECT_GE(bar.rect.w, 1.0f);
            EXPECT_LE(bar.rect.right(), first.x + bar_max + 0.01f);
            EXPECT_EQ(bar.colour, tk::palette(false).selection);
            if (i > 0) {
                // Bars meet end to end only while each phase in the fixture is drawn at its true
                // width. A phase widened to the one-point minimum overlaps the next bar, as in the
                // layout case without TLS, where one bar ends at 21 and the next starts at 20.
                EXPECT_NEAR(bar.rect.x, harness.require("timings-bar-" + std::to_string(i - 1)).rect.right(),
                            0.01f);
            }
        }
    }
}

}  // namespace
}  // namespace tavelin::test_ui
