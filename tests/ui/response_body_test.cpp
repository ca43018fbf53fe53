// The response body view: the rows' plain decisions (shown text, gutter, cut, JSON colouring,
// matches per row), the rows drawn with their own row-exact scrolling, and the find bar, drawn
// by the headless harness.

#include "app/ui/response/body_text.hpp"

#include <gtest/gtest.h>
#include <imgui.h>

#include <string>
#include <vector>

#include "app/ui/response/body_rows.hpp"
#include "app/ui/response/find_bar.hpp"
#include "app/ui/response/row_scroll.hpp"
#include "tests/ui/support/fixtures.hpp"
#include "tests/ui/support/fixtures_response.hpp"
#include "tests/ui/ui_test.hpp"

namespace tavelin::test_ui {
namespace {

using app::Action;
namespace action = app::action;
namespace response = app::ui::response;

// Needs a state whose active tab is set and exists, since both results are dereferenced unchecked.
// The reference points into this very state, so changing it leaves copies made earlier as they
// were.
app::Tab& active(app::AppState& state) {
    return *state.find_tab(*state.active_tab);
}

// The content type decides how the body is prepared: application/octet-stream ends up as a hex
// view, application/json gets a pretty and a raw one.
app::AppState with_body(std::string body, std::string_view type) {
    app::AppState state = with_tabs(1);
    give_response(state, std::move(body), type);
    return state;
}

// The last line ends with a line break as well. That adds no further row: nine lines give the rows
// 0 to 8.
std::string lines(std::size_t count, std::string_view line = "x") {
    std::string text;
    for (std::size_t i = 0; i < count; ++i) {
        text += line;
        text += '\n';
    }
    return text;
}

// Puts a prepared body together by hand, so the colouring rule can be tested on line counts alone.
// The pretty text is always the same two lines, whatever the size of the raw one; zero raw lines
// mean an empty text, not a single empty line.
app::PreparedBody json_body(std::size_t raw_lines, bool pretty) {
    app::PreparedBody body;
    body.kind = app::BodyKind::Json;
    body.raw = app::TextLines::new_(raw_lines == 0 ? std::string() : lines(raw_lines, "{}"));
    if (pretty) body.pretty = app::TextLines::new_("{\n}\n");
    return body;
}

// The gutter takes a row counted from 0 and prints it counted from 1, padded on the left to the
// given digits and followed by two spaces. Row 0 is "1  " with one digit and " 1  " with two. An
// empty text still gets one digit.
TEST(BodyRows, GutterDigitsAndPadding) {
    EXPECT_EQ(response::gutter_digits(0), 1U);
    EXPECT_EQ(response::gutter_digits(9), 1U);
    EXPECT_EQ(response::gutter_digits(10), 2U);
    EXPECT_EQ(response::gutter_digits(3'000'000), 7U);
    EXPECT_EQ(response::gutter(0, 1), "1  ");
    EXPECT_EQ(response::gutter(8, 1), "9  ");
    EXPECT_EQ(response::gutter(0, 2), " 1  ");
    EXPECT_EQ(response::gutter(9, 2), "10  ");

    // Nine and ten lines lie on either side of the change in width: the tenth line makes the
    // gutter wider for every row, so row 0 gains a leading space.
    for (const std::size_t count : {9U, 10U}) {
        SCOPED_TRACE(count);
        const app::AppState state = with_body(lines(count, "row"), "text/plain");
        Harness harness(state);
        fail_test(harness);
        harness.frames(2);
        EXPECT_EQ(harness.require("body-row-0").text, count == 9 ? "1  row" : " 1  row");
        EXPECT_EQ(harness.require("body-row-" + std::to_string(count - 1)).text,
                  count == 9 ? "9  row" : "10  row");
        EXPECT_EQ(harness.probe("body-row-" + std::to_string(count)), nullptr);
    }
}

// The limit is 5000 bytes, but a character is never split. A two-byte one starting at byte 4999
// would end at 5001, so the cut falls back to 4999; a four-byte one starting at 4996 ends exactly
// at 5000 and stays whole.
TEST(BodyRows, LongLinesAreCutOnACharacterBoundary) {
    struct Case {
        std::string name;
        std::string line;
        std::size_t shown;
    };
    const std::vector<Case> cases{
        {"exactly 5000 bytes", std::string(5000, 'a'), 5000},
        {"6000 ASCII bytes", std::string(6000, 'a'), 5000},
        {"a two-byte character across byte 5000", std::string(4999, 'a') + "\u00E9" + std::string(999, 'b'),
         4999},
        {"a three-byte character across byte 5000", std::string(4998, 'a') + "\u2026" + std::string(999, 'b'),
         4998},
        {"a four-byte character ending at byte 5000",
         std::string(4996, 'a') + "\U0001F50D" + std::string(9, 'b'), 5000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(response::cut_length(c.line), c.shown);
        const app::TextLines text = app::TextLines::new_(c.line + "\n");
        // The width of one digit makes the gutter three bytes long. The shown length counts the
        // line's own bytes, neither the gutter nor the ellipsis that a cut adds to the text.
        const response::RowText row = response::row_text(text, 0, 1);
        EXPECT_EQ(row.gutter, 3U);
        EXPECT_EQ(row.shown, c.shown);
        // A line of exactly 5000 bytes is shown in full and is not marked as cut.
        EXPECT_EQ(row.cut, c.shown < c.line.size());
        EXPECT_EQ(row.text, "1  " + c.line.substr(0, c.shown) + (row.cut ? " \u2026" : ""));
    }
}

// Match positions are bytes within the line, while the spans are positions in the drawn text, so
// the gutter's 3 bytes are added: 10 to 20 becomes 13 to 23. A match that reaches past the cut,
// such as 4995 to 5001, gets no span at all and is not shortened to fit.
TEST(BodyRows, MatchesOnARowAndNoneBeyondTheCut) {
    const std::string line = std::string(6000, 'a');
    const app::TextLines text = app::TextLines::new_("b\n" + line + "\nb\n");
    const response::RowText row = response::row_text(text, 1, 1);
    const std::vector<app::SearchMatch> matches{
        {0, 0, 1}, {1, 10, 20}, {1, 4990, 5000}, {1, 4995, 5001}, {1, 5500, 5510}, {2, 0, 1},
    };
    const std::size_t from = response::first_match_from(matches, 1);
    EXPECT_EQ(from, 1U);
    EXPECT_EQ(response::first_match_from(matches, 0), 0U);
    EXPECT_EQ(response::first_match_from(matches, 2), 5U);
    EXPECT_EQ(response::first_match_from(matches, 3), 6U);
    const app::SearchMatch current = matches[2];
    const app::ui::widgets::Rgba match{1, 2, 3, 40};
    const app::ui::widgets::Rgba now{4, 5, 6, 80};
    const std::vector<app::ui::widgets::ColorSpan> spans =
        response::match_spans(matches, from, 1, row, &current, match, now);
    // The span of the current match has its own colour; the match right before it keeps the
    // ordinary one.
    EXPECT_EQ(spans, (std::vector<app::ui::widgets::ColorSpan>{{13, 23, match}, {4993, 5003, now}}));
}

// The limit applies to the raw view: 4999 lines are coloured, 5000 are not. The pretty view is
// coloured however long the raw text is, and a body of another kind is not coloured even if its
// text looks like JSON.
TEST(BodyRows, RawJsonIsColouredBelowFiveThousandLinesPrettyAlways) {
    struct Case {
        std::string name;
        app::PreparedBody body;
        app::BodyView view;
        bool coloured;
    };
    app::PreparedBody text = json_body(3, false);
    text.kind = app::BodyKind::Text;
    const std::vector<Case> cases{
        {"raw 4999 lines", json_body(4999, true), app::BodyView::Raw, true},
        {"raw 5000 lines", json_body(5000, true), app::BodyView::Raw, false},
        {"raw empty", json_body(0, true), app::BodyView::Raw, true},
        {"pretty over a large raw", json_body(6000, true), app::BodyView::Pretty, true},
        {"text is never coloured", text, app::BodyView::Pretty, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(response::colour_json(c.body, c.view), c.coloured);
    }
    // An empty text has no rows, and a last line without a line break still counts: "a\nb" gives
    // two.
    EXPECT_EQ(response::row_count(app::TextLines::new_("")), 0U);
    EXPECT_EQ(response::row_count(app::TextLines::new_("a\nb")), 2U);
}

// The 40 bytes fill three hex lines of 16, 16 and 8. Row 2 therefore starts at offset 0x20, and
// its first byte is 32 × 7 = 224, shown as e0.
TEST(BodyRows, BinaryBodyShowsHexLinesAndItsNote) {
    std::string bytes;
    // From i = 37 on the product exceeds 255 and just its low byte is kept: 39 × 7 = 273 is stored
    // as 17.
    for (int i = 0; i < 40; ++i) bytes += static_cast<char>(i * 7);
    const app::AppState state = with_body(bytes, "application/octet-stream");
    // active takes a state that may be changed, hence the cast; here it is used for reading only.
    // The check makes sure the body was prepared as binary before its rows are looked at.
    ASSERT_EQ(active(const_cast<app::AppState&>(state)).response->prepared->kind, app::BodyKind::Binary);
    Harness harness(state);
    fail_test(harness);
    harness.frames(2);
    EXPECT_EQ(harness.require("body-binary-note").text,
              "Binary body, shown as hex. Use \u201CSave to file\u201D to keep it.");
    EXPECT_EQ(harness.probe("body-pretty"), nullptr);
    EXPECT_EQ(harness.require("body-row-0").text.substr(0, 20), "1  00000000  00 07 0");
    EXPECT_EQ(harness.require("body-row-2").text.substr(0, 15), "3  00000020  e0");
    EXPECT_EQ(harness.probe("body-row-3"), nullptr);
}

TEST(BodyRows, EmptyAndPreparingAndTruncated) {
    const app::AppState empty = with_body("", "text/plain");
    Harness harness(empty);
    fail_test(harness);
    harness.frames(2);
    EXPECT_EQ(harness.require("body-empty").text, "No body.");
    EXPECT_EQ(harness.probe("body-row-0"), nullptr);

    app::AppState preparing = with_body("{}", "application/json");
    // The response stays and only its prepared form is taken away, which is how the view tells a
    // body still being prepared from an empty one.
    active(preparing).response->prepared.reset();
    Harness waiting(preparing);
    fail_test(waiting);
    waiting.frames(2);
    EXPECT_EQ(waiting.require("body-preparing").text, "Preparing the body\u2026");
    EXPECT_NE(waiting.probe("body-spinner"), nullptr);

    app::AppState cut = with_body("abc\n", "text/plain");
    // The flag is set by hand, so four bytes are enough to see the note of a truncated body.
    active(cut).response->prepared->truncated = true;
    Harness truncated(cut);
    fail_test(truncated);
    truncated.frames(2);
    EXPECT_EQ(truncated.require("body-truncated-note").text, "Only the start of this large body is shown.");
}

TEST(BodyRows, PrettyAndRawSwitch) {
    app::AppState state = *fixture("response_json_search");
    const app::TabId id = *state.active_tab;
    // Marks the fixture's pending scroll target as done. Otherwise the view would scroll to a
    // match, and row 0, read below, might not be drawn.
    dispatch(state, action::ScrolledTo{id});
    Harness harness(state);
    fail_test(harness);
    harness.frames(2);
    EXPECT_TRUE(harness.require("body-pretty").selected);
    EXPECT_FALSE(harness.require("body-raw").selected);
    EXPECT_EQ(harness.require("body-row-0").text, " 1  [");
    // The click is not applied, so Pretty is still the selected view when it is clicked next; its
    // button appends an action all the same.
    EXPECT_EQ(harness.click("body-raw"), (std::vector<Action>{action::SetBodyView{id, app::BodyView::Raw}}));
    EXPECT_EQ(harness.click("body-pretty"),
              (std::vector<Action>{action::SetBodyView{id, app::BodyView::Pretty}}));
}

// All positions are whole rows. With 100 rows of 20 in a view of 210, ten rows fit fully, so the
// first row can be at most 90. An eleventh is drawn in part while there is one; at 90 just ten are
// left.
TEST(BodyRows, RowWindowInWholeRows) {
    const response::RowWindow window{100, 20.0f, 210.0f};
    EXPECT_EQ(window.full_rows(), 10U);
    EXPECT_EQ(window.max_first(), 90U);
    EXPECT_EQ(window.clamp(-5), 0U);
    EXPECT_EQ(window.clamp(95), 90U);
    EXPECT_EQ(window.drawn_rows(0), 11U);
    EXPECT_EQ(window.drawn_rows(90), 10U);
    // Line L one third down: max(0, L × pitch − view / 3) in whole rows.
    EXPECT_EQ(window.first_for_target(0), 0U);
    EXPECT_EQ(window.first_for_target(3), 0U);
    EXPECT_EQ(window.first_for_target(40), 36U);
    EXPECT_EQ(window.first_for_target(99), 90U);
    const response::RowWindow short_text{5, 20.0f, 210.0f};
    EXPECT_EQ(short_text.max_first(), 0U);
    EXPECT_EQ(short_text.drawn_rows(0), 5U);

    // Three million rows of 17 are 51,000,000 high, more than a float can hold exactly to the
    // unit. Counting in rows avoids that error, so the ends of the bar have to map to row 0 and to
    // the last first row without any tolerance.
    const response::RowWindow huge{3'000'000, 17.0f, 340.0f};
    const response::RowScrollBar bar{340.0f, 20.0f};
    // In proportion the thumb would be far below one unit high, so the minimum of 20 applies. That
    // leaves 340 − 20 = 320 of travel, and positions beyond it still give the last first row.
    EXPECT_EQ(bar.thumb(huge), 20.0f);
    EXPECT_EQ(bar.first_at(huge, 0.0f), 0U);
    EXPECT_EQ(bar.first_at(huge, 320.0f), huge.max_first());
    EXPECT_EQ(bar.first_at(huge, 1000.0f), huge.max_first());
    EXPECT_EQ(bar.thumb_top(huge, huge.max_first()), 320.0f);
    EXPECT_EQ(huge.first_for_target(2'999'999), huge.max_first());
}

// The target is set directly in the state, and the very first frame has to report it as done,
// exactly once. The other actions of that frame are of no interest here, so the matching ones are
// counted instead of comparing the whole list.
TEST(BodyRows, AScrollTargetIsHonouredAndReportedInTheSameFrame) {
    app::AppState state = with_body(lines(200, "line"), "text/plain");
    active(state).search.scroll_to = 120;
    const app::TabId id = *state.active_tab;
    Harness harness(state);
    fail_test(harness);
    const std::vector<Action> first = harness.frame();
    EXPECT_EQ(std::ranges::count(first, Action{action::ScrolledTo{id}}), 1);
    harness.frames(1);
    // Line 120 stands about a third down the view.
    const tk::Probe& target = harness.require("body-row-120");
    const tk::Probe* top = nullptr;
    // The top row is the one with the smallest y, found without relying on the order of the
    // probes.
    for (const tk::Probe& p : harness.probes()) {
        if (p.id.starts_with("body-row-") && (top == nullptr || p.rect.y < top->rect.y)) top = &p;
    }
    ASSERT_NE(top, nullptr);
    const std::size_t shown_rows = static_cast<std::size_t>(std::ranges::count_if(
        harness.probes(), [](const tk::Probe& p) { return p.id.starts_with("body-row-"); }));
    // The number after the nine characters of body-row- is the row's index. The distance from the
    // top row to row 120 has to be about a third of the rows shown, give or take two. It is
    // unsigned, so a top row below the target would wrap to a huge number and fail the upper
    // bound.
    EXPECT_GT(120 - std::stoul(top->id.substr(9)), shown_rows / 3 - 2);
    EXPECT_LT(120 - std::stoul(top->id.substr(9)), shown_rows / 3 + 2);
    EXPECT_EQ(target.text, "121  line");
}

// Checks that rows stay exact at the far end of a very long text: right index, right number and an
// even distance, with no drift from large offsets.
TEST(BodyRows, ThreeMillionLinesScrollExactlyToTheirEnd) {
    app::AppState state = with_body(lines(3'000'000, "x"), "text/plain");
    const std::size_t rows = 3'000'000;
    Harness harness(state);
    fail_test(harness);
    harness.frames(2);
    EXPECT_EQ(harness.require("body-row-0").text, "      1  x");
    // The drag goes much further than the scroll bar is long, so it also shows that the position
    // stops at the end.
    harness.drag("body-scroll-thumb", 0.0f, 2000.0f);
    harness.frames(1);
    const tk::Probe& last = harness.require("body-row-" + std::to_string(rows - 1));
    EXPECT_EQ(last.text, "3000000  x");
    // These pointers and the reference to the last row look into the harness's probes. They are
    // used up before this harness draws again; the second half of the test has a harness of its
    // own for that reason.
    std::vector<const tk::Probe*> shown;
    for (const tk::Probe& p : harness.probes()) {
        if (p.id.starts_with("body-row-")) shown.push_back(&p);
    }
    ASSERT_GT(shown.size(), 5U);
    const float pitch = shown[1]->rect.y - shown[0]->rect.y;
    EXPECT_GT(pitch, 10.0f);
    for (std::size_t i = 0; i < shown.size(); ++i) {
        SCOPED_TRACE(i);
        // Counts back from the end, so that the last row shown has to be the last line of the text
        // and no row in between may be missing.
        const std::size_t index = rows - shown.size() + i;
        EXPECT_EQ(shown[i]->id, "body-row-" + std::to_string(index));
        EXPECT_EQ(shown[i]->text, std::to_string(index + 1) + "  x");
        // Compared without tolerance: each row stands a whole number of pitches below the first
        // one shown.
        EXPECT_EQ(shown[i]->rect.y, shown[0]->rect.y + static_cast<float>(i) * pitch);
    }

    // The same end through a search target.
    active(state).search.scroll_to = rows - 1;
    Harness target(state);
    fail_test(target);
    target.frames(2);
    // Dragging to the end and jumping to the last line must stop at the same first row, so the
    // last line has the same height in the view.
    EXPECT_EQ(target.require("body-row-2999999").rect.y, last.rect.y);
}

TEST(BodyRows, PrettyAndRawKeepTheirOwnPlaces) {
    // Raw text of many lines too: a line break after every comma.
    std::string text = json_objects(200);
    for (std::size_t at = text.find(','); at != std::string::npos; at = text.find(',', at + 2))
        text.insert(at + 1, "\n");
    app::AppState pretty = with_body(text, "application/json");
    const app::TabId id = *pretty.active_tab;
    // The copy is made before the view is switched, so the two states differ in nothing but the
    // view.
    app::AppState raw = pretty;
    dispatch(raw, action::SetBodyView{id, app::BodyView::Raw});
    Harness harness(pretty);
    fail_test(harness);
    harness.frames(2);
    ASSERT_NE(harness.probe("body-row-0"), nullptr);
    harness.drag("body-scroll-thumb", 0.0f, 150.0f);
    harness.frames(1);
    EXPECT_EQ(harness.probe("body-row-0"), nullptr) << "the pretty text scrolled";
    const tk::Probe* top = nullptr;
    for (const tk::Probe& p : harness.probes()) {
        if (p.id.starts_with("body-row-") && top == nullptr) top = &p;
    }
    ASSERT_NE(top, nullptr);
    // Copied as text, because the probe belongs to the current frame and more frames are drawn
    // before the id is looked up again.
    const std::string scrolled_to = top->id;

    // Neither state was changed by the drag. The two places are therefore remembered by the drawn
    // view itself, and switching states in the same harness shows whether each text has its own.
    harness.set_state(raw);
    harness.frames(2);
    // The raw text has to be long enough to scroll; in a short one, row 0 would be visible
    // whatever place was kept.
    ASSERT_GE(active(raw).response->prepared->raw.line_count(), 1000U);
    EXPECT_NE(harness.probe("body-row-0"), nullptr) << "the raw text has a place of its own";
    harness.set_state(pretty);
    harness.frames(2);
    EXPECT_NE(harness.probe(scrolled_to), nullptr) << "the pretty text is where it was left";
    EXPECT_EQ(harness.probe("body-row-0"), nullptr);
}

// The top row drawn, from the probes.
std::string top_row(const Harness& harness) {
    // Relies on the rows being drawn from top to bottom, so the first one found is the top one.
    // Without any row the result is an empty string.
    for (const tk::Probe& p : harness.probes()) {
        if (p.id.starts_with("body-row-")) return p.id;
    }
    return {};
}

// A notch moves three rows: one takes row 0 to 3, two more take it to 9. Five notches back would
// be 15 rows, which is limited to row 0.
TEST(BodyRows, TheWheelScrollsThreeRowsANotchWithinTheText) {
    const app::AppState state = with_body(lines(200, "line"), "text/plain");
    Harness harness(state);
    fail_test(harness);
    harness.frames(2);
    // Kept as a copy, since the frames drawn for each turn of the wheel make new probes.
    const tk::Rect row = harness.require("body-row-2").rect;
    const auto wheel = [&](float notches) {
        // The input below is written to ImGui's current context, so the harness's own has to be
        // made current first.
        ImGui::SetCurrentContext(harness.context());
        ImGui::GetIO().MousePos = ImVec2(row.x + 20.0f, row.y + row.h / 2.0f);
        // ImGui clears the wheel at the end of a frame. The second frame therefore draws the new
        // position without scrolling again.
        ImGui::GetIO().MouseWheel = notches;
        harness.frame();
        harness.frame();
        return top_row(harness);
    };
    EXPECT_EQ(wheel(-1.0f), "body-row-3");
    EXPECT_EQ(wheel(-2.0f), "body-row-9");
    EXPECT_EQ(wheel(5.0f), "body-row-0") << "never above the first row";
    const std::string bottom = wheel(-1000.0f);
    EXPECT_NE(harness.probe("body-row-199"), nullptr) << "the end shows the last row";
    // Comparing with the top row found before shows that a further notch changes nothing; the
    // number of rows in the view need not be known.
    EXPECT_EQ(wheel(-1.0f), bottom) << "never past the last row";
}

// The find bar open on `query`, its scroll target already honoured.
app::AppState find_open(std::string_view query) {
    app::AppState state = *fixture("response_json_search");
    // The query comes first, then the report that its scroll target is done. A target left in the
    // state would make the next frame append ScrolledTo, and tests that expect an exact list of
    // actions would fail.
    dispatch(state, action::SearchQuery{*state.active_tab, std::string(query)});
    dispatch(state, action::ScrolledTo{*state.active_tab});
    return state;
}

// One typed character in one frame, as the window delivers it; the frame's actions.
std::vector<Action> type_one(Harness& harness, char32_t character) {
    // The character goes straight into the toolkit's input without any click, so it reaches
    // whichever field has the keyboard.
    harness.toolkit().input().text_event(character);
    return harness.frame();
}

// An empty query gives an empty text and no label at all, while a query without matches has a
// label saying so.
TEST(FindBar, CountLabel) {
    struct Case {
        std::string query;
        std::optional<std::string> label;
    };
    const std::vector<Case> cases{{"name", "1/7"}, {"zzz", "no matches"}, {"", std::nullopt}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.query);
        const app::AppState state = find_open(c.query);
        EXPECT_EQ(response::match_count_text(active(const_cast<app::AppState&>(state)).search),
                  c.label.value_or(""));
        Harness harness(state);
        fail_test(harness);
        harness.frames(2);
        const tk::Probe* label = harness.probe("find-count");
        // Has to stop the case on a mismatch, because the label is dereferenced right after it.
        ASSERT_EQ(label != nullptr, c.label.has_value());
        if (c.label) {
            EXPECT_EQ(label->text, *c.label);
        }
    }
    const app::AppState second = *fixture("response_json_search");
    Harness harness(second);
    fail_test(harness);
    harness.frames(2);
    // The fixture stands on its second match. In the cases above a new query was dispatched, which
    // starts again at the first, hence 1/7.
    EXPECT_EQ(harness.require("find-count").text, "2/7");
}

TEST(FindBar, OpenAndCloseButtons) {
    app::AppState closed = with_body("{}", "application/json");
    const app::TabId id = *closed.active_tab;
    Harness harness(closed);
    fail_test(harness);
    harness.frames(2);
    EXPECT_EQ(harness.require("find-open").text, "\U0001F50D Find");
    EXPECT_EQ(harness.require("find-open").hover, "Search the body (Ctrl+F)");
    EXPECT_EQ(harness.probe("find-field"), nullptr);
    EXPECT_EQ(harness.click("find-open"), (std::vector<Action>{action::SearchOpen{id, true}}));

    const app::AppState open = find_open("");
    Harness bar(open);
    fail_test(bar);
    bar.frames(2);
    // None of these clicks is dispatched, so the bar stays open and the next button can be clicked
    // in the same harness.
    EXPECT_EQ(bar.click("find-close"), (std::vector<Action>{action::SearchOpen{id, false}}));
    // Prev and Next step even without matches.
    EXPECT_EQ(bar.click("find-prev"), (std::vector<Action>{action::SearchStep{id, -1}}));
    EXPECT_EQ(bar.click("find-next"), (std::vector<Action>{action::SearchStep{id, 1}}));
}

TEST(FindBar, TypingEnterAndShiftEnterKeepTheFocus) {
    app::AppState state = find_open("");
    const app::TabId id = *state.active_tab;
    Harness harness(state);
    fail_test(harness);
    harness.frames(3);
    ASSERT_TRUE(harness.require("find-field").selected) << "opening the bar puts the cursor in the field";
    // Each change appends one SearchQuery with the whole text; the reducer applies it before the
    // next frame, as the application does.
    const std::vector<std::pair<char32_t, std::string>> typed{{U'n', "n"}, {U'a', "na"}};
    for (const auto& [character, query] : typed) {
        EXPECT_EQ(type_one(harness, character), (std::vector<Action>{action::SearchQuery{id, query}}));
        dispatch(state, action::SearchQuery{id, query});
        dispatch(state, action::ScrolledTo{id});
        harness.set_state(state);
        // Taking over the new state must not count as an edit: a field that answered with another
        // SearchQuery would append one here.
        EXPECT_EQ(harness.frame(), std::vector<Action>{});
    }
    EXPECT_EQ(harness.key(tk::Key::Enter), (std::vector<Action>{action::SearchStep{id, 1}}));
    EXPECT_TRUE(harness.require("find-field").selected);
    EXPECT_EQ(harness.key(tk::Key::Enter, {.shift = true}),
              (std::vector<Action>{action::SearchStep{id, -1}}));
    EXPECT_TRUE(harness.require("find-field").selected);
    // The text goes on from na to nam, so the two presses of Enter neither cleared the field nor
    // selected its text, which typing would then have replaced.
    EXPECT_EQ(type_one(harness, U'm'), (std::vector<Action>{action::SearchQuery{id, "nam"}}));
}

// An empty search field could easily take the keyboard back in every frame. It may do so just
// once, when the bar changes from closed to open.
TEST(FindBar, TheFieldAsksForTheFocusOnlyWhenTheBarOpens) {
    app::AppState state = find_open("");
    const app::TabId id = *state.active_tab;
    Harness harness(state);
    fail_test(harness);
    harness.frames(3);
    ASSERT_TRUE(harness.require("find-field").selected);
    // Something else takes the keyboard: the empty field leaves it there.
    EXPECT_EQ(harness.click("body-raw"), (std::vector<Action>{action::SetBodyView{id, app::BodyView::Raw}}));
    harness.frames(3);
    EXPECT_FALSE(harness.require("find-field").selected);
    // Closed and opened again: it asks once more.
    app::AppState closed = state;
    dispatch(closed, action::SearchOpen{id, false});
    // The closed state has to be drawn in between; the change back to open is what makes the field
    // ask again.
    harness.set_state(closed);
    harness.frames(2);
    harness.set_state(state);
    harness.frames(3);
    EXPECT_TRUE(harness.require("find-field").selected);
}

// Gives the active tab's URL field the keyboard; the field's probe id.
std::string focus_url_field(Harness& harness, const app::AppState& state) {
    const std::string url = "url-" + std::to_string(*state.active_tab);
    harness.click(url);
    harness.frames(2);
    // A failure here is reported but does not end the calling test, which still gets the id.
    EXPECT_TRUE(harness.require(url).selected);
    return url;
}

// The bar disappears while sending, but the search stays open in the state. Showing it again is
// therefore not an opening, unlike the closing and reopening in the test before, and the URL field
// keeps the keyboard.
TEST(FindBar, ShownAgainAfterASendTheBarLeavesTheKeyboardWhereItIs) {
    const app::AppState state = find_open("name");
    const app::TabId id = *state.active_tab;
    Harness harness(state);
    fail_test(harness);
    harness.frames(3);
    ASSERT_TRUE(harness.require("find-field").selected);
    const std::string url = focus_url_field(harness, state);

    // While the send runs the bar is not drawn; the response back, it shows again still open.
    app::AppState sending = state;
    start_send(sending, id);
    harness.set_state(sending);
    harness.frames(2);
    // Without this check the test would prove nothing: the field must really have been gone before
    // it is shown again.
    ASSERT_EQ(harness.probe("find-field"), nullptr);
    harness.set_state(state);
    harness.frames(3);
    EXPECT_TRUE(harness.require(url).selected);
    EXPECT_FALSE(harness.require("find-field").selected);
}

// One key press does two things here: it closes the find bar and takes the keyboard away from the
// URL field. Only the closing is counted, so other actions of the field would not disturb the
// test.
TEST(FindBar, EscapeInAnotherFieldAlsoClosesTheBar) {
    const app::AppState state = find_open("name");
    const app::TabId id = *state.active_tab;
    Harness harness(state);
    fail_test(harness);
    harness.frames(3);
    const std::string url = focus_url_field(harness, state);
    const std::vector<Action> actions = harness.key(tk::Key::Escape);
    EXPECT_EQ(std::ranges::count(actions, Action{action::SearchOpen{id, false}}), 1);
    EXPECT_FALSE(harness.require(url).selected) << "the field gave up the keyboard too";
}

TEST(FindBar, EscapeClosesOnceUnlessADialogOrQuickOpenHasIt) {
    const tk::KeyPress escape{tk::Key::Escape, {}, false, false};
    // Two presses delivered together must still close the bar once, so the expected count is 1 and
    // not 2.
    const std::vector<tk::KeyPress> twice{escape, escape};
    struct Case {
        std::string name;
        app::AppState state;
        bool closes;
    };
    const app::AppState open = find_open("name");
    const app::TabId id = *open.active_tab;
    // Dialog and quick open are each added to a copy of the same state, so the find bar is open in
    // all three cases and only what lies above it differs.
    app::AppState dialog = open;
    dispatch(dialog, action::ShowDialog{app::Dialog{app::dialog::ConfirmQuit{}}});
    app::AppState quick = open;
    dispatch(quick, action::QuickOpen{app::QuickOpen{}});
    const std::vector<Case> cases{
        {"the find bar open", open, true},
        {"a dialog open", dialog, false},
        {"quick open open", quick, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Harness harness(c.state);
        fail_test(harness);
        harness.frames(3);
        const std::vector<Action> actions = harness.keys(twice);
        // Anything the dialog or quick open does with Escape is left aside; what counts is that
        // the bar is not closed along with them.
        EXPECT_EQ(std::ranges::count(actions, Action{action::SearchOpen{id, false}}), c.closes ? 1 : 0);
    }
    // Also when the field does not have the keyboard.
    Harness harness(open);
    fail_test(harness);
    harness.frames(3);
    // The click moves the keyboard away from the search field. Escape then has to work for the
    // whole view and not just as a key of that field.
    harness.click("body-raw");
    harness.frames(2);
    ASSERT_FALSE(harness.require("find-field").selected);
    EXPECT_EQ(harness.key(tk::Key::Escape), (std::vector<Action>{action::SearchOpen{id, false}}));
}

}  // namespace
}  // namespace tavelin::test_ui
