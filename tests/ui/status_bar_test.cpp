// The status bar: "Ready", a message in the error or the normal colour with its "×", and the
// requests in flight at the right end with a spinner.

#include "app/ui/status_bar.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "tests/ui/support/fixtures.hpp"
#include "tests/ui/ui_test.hpp"

namespace tavelin::test_ui {
namespace {

using app::Action;
namespace action = app::action;

// The text and the error flag are set independently, so a test can also ask for a flag without a
// message. No text means there is no status at all.
app::AppState with_status(std::optional<std::string> text, bool error) {
    app::AppState state = empty_state();
    state.status = std::move(text);
    state.status_is_error = error;
    return state;
}

// Each case is drawn in a fresh harness with its own theme, so nothing carries over from one
// message to the next.
TEST(StatusBar, MessageReadyAndTheirColours) {
    struct Case {
        std::string name;
        std::optional<std::string> status;
        bool error;
        app::Theme theme;
        std::string probe;
        std::string text;
        // A pointer to a palette member rather than a colour: the check looks it up in the palette
        // of the case's theme, so light and dark cases can name the same role.
        tk::Rgb tk::Palette::*colour;
        bool dismiss;
    };
    // The second case sets the error flag without a message. "Ready" must still appear in the weak
    // colour, so the flag alone changes nothing.
    const std::vector<Case> cases{
        {"nothing, light", std::nullopt, false, app::Theme::Light, "status-ready", "Ready",
         &tk::Palette::weak, false},
        {"nothing, dark", std::nullopt, true, app::Theme::Dark, "status-ready", "Ready", &tk::Palette::weak,
         false},
        {"info, light", "Copied as curl", false, app::Theme::Light, "status-message", "Copied as curl",
         &tk::Palette::normal, true},
        {"info, dark", "Copied as curl", false, app::Theme::Dark, "status-message", "Copied as curl",
         &tk::Palette::normal, true},
        {"error, light", "Cannot save", true, app::Theme::Light, "status-message", "Cannot save",
         &tk::Palette::error, true},
        {"error, dark", "Cannot save", true, app::Theme::Dark, "status-message", "Cannot save",
         &tk::Palette::error, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const app::AppState state = with_status(c.status, c.error);
        Harness harness(state, {.theme = c.theme});
        fail_test(harness);
        harness.frames(2);
        const tk::Probe& shown = harness.require(c.probe);
        EXPECT_EQ(shown.text, c.text);
        EXPECT_EQ(shown.colour, palette_colour(c.theme, c.colour));
        // The dismiss button and "Ready" exclude each other: one flag decides that the first is
        // present and the second absent.
        EXPECT_EQ(harness.probe("status-dismiss") != nullptr, c.dismiss);
        EXPECT_EQ(harness.probe("status-ready") == nullptr, c.dismiss);
        if (c.dismiss) {
            EXPECT_EQ(harness.require("status-dismiss").text, "\u00D7");
            EXPECT_EQ(harness.click("status-dismiss"), (std::vector<Action>{action::DismissStatus{}}));
        }
    }
}

// Checks the counting text on its own and then the drawn label and spinner, including that frames
// are requested only while something is running.
TEST(StatusBar, RequestsInFlightAtTheRightEndWithASpinner) {
    struct Case {
        std::string name;
        app::AppState state;
        std::optional<std::string> label;
    };
    const std::vector<Case> cases{
        {"two in flight", *fixture("status_error_inflight"), "2 in flight"},
        {"one in flight",
         [] {
             // Two tabs are open but only the second one sends, so the label has to count running
             // requests and not tabs.
             app::AppState s = with_tabs(2);
             start_send(s, s.tabs[1].id);
             return s;
         }(),
         "1 in flight"},
        {"none in flight", with_tabs(3), std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(app::ui::running_requests_text(c.state), c.label);
        Harness harness(c.state);
        fail_test(harness);
        harness.frames(2);
        const tk::Probe* label = harness.probe("status-in-flight");
        const tk::Probe* spinner = harness.probe("status-spinner");
        // These are assertions rather than expectations because both pointers are dereferenced
        // further down.
        ASSERT_EQ(label != nullptr, c.label.has_value());
        ASSERT_EQ(spinner != nullptr, c.label.has_value());
        if (!c.label) {
            EXPECT_EQ(harness.repaint_requests(), 0) << "nothing animates, so nothing asks for frames";
            continue;
        }
        EXPECT_EQ(label->text, *c.label);
        const tk::Rect status = harness.require("status").rect;
        // Spinner at the right edge (inside the panel's padding), the label just left of it.
        EXPECT_NEAR(spinner->rect.right(), status.right() - 8.0f, 1.0f);
        EXPECT_LT(label->rect.right(), spinner->rect.x);
        // Together with the line above, this leaves a gap of more than 0 and less than 12 points
        // between label and spinner.
        EXPECT_GT(label->rect.right(), spinner->rect.x - 12.0f);
        // Vertically centred in the bar.
        EXPECT_NEAR(spinner->rect.y + spinner->rect.h / 2.0f, status.y + status.h / 2.0f, 1.5f);
        EXPECT_NEAR(label->rect.y + label->rect.h / 2.0f, status.y + status.h / 2.0f, 1.5f);
        // The spinner moves only if new frames are drawn, so an idle window has to be woken by
        // these requests.
        EXPECT_GT(harness.repaint_requests(), 0) << "the spinner keeps frames coming";
    }
}

TEST(StatusBar, ALongMessageIsCutBeforeTheRightEnd) {
    app::AppState state = *fixture("status_error_inflight");
    // Grows by 10 characters a round from 15, ending at 605 after 59 rounds, which is far too long
    // for the bar.
    std::string long_text = "Could not write";
    while (long_text.size() < 600) long_text += " and again";
    state.status = long_text;
    Harness harness(state);
    fail_test(harness);
    harness.frames(2);
    const tk::Probe& message = harness.require("status-message");
    const tk::Probe& dismiss = harness.require("status-dismiss");
    const tk::Probe& running = harness.require("status-in-flight");
    EXPECT_TRUE(message.text.ends_with("\u2026")) << message.text;
    // The cut text ends with an ellipsis, and the hover is where the whole message can still be
    // read.
    EXPECT_EQ(message.hover, long_text);
    // From left to right: message, dismiss button, running requests. The message gives way, so the
    // other two stay visible and the button can still be clicked.
    EXPECT_LE(message.rect.right(), dismiss.rect.x);
    EXPECT_LT(dismiss.rect.right(), running.rect.x);
    EXPECT_EQ(harness.click("status-dismiss"), (std::vector<Action>{action::DismissStatus{}}));
}

// The choice between the kinds, tested without drawing. A missing status gives Ready even with the
// error flag set; once there is a status, the flag picks Error or Info.
TEST(StatusBar, StatusLineDecision) {
    EXPECT_EQ(app::ui::status_line(with_status(std::nullopt, true)),
              (app::ui::StatusLine{app::ui::StatusLine::Kind::Ready, "Ready"}));
    EXPECT_EQ(app::ui::status_line(with_status("Saved", false)),
              (app::ui::StatusLine{app::ui::StatusLine::Kind::Info, "Saved"}));
    EXPECT_EQ(app::ui::status_line(with_status("", true)),
              (app::ui::StatusLine{app::ui::StatusLine::Kind::Error, ""}));
}

}  // namespace
}  // namespace tavelin::test_ui
