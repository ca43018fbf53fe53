// Selecting and copying text within a body row: the plain decisions (press and drag to a byte
// range, a word under a double-click, the copied bytes), then the gestures in the headless harness.

#include "app/ui/response/row_selection.hpp"

#include <gtest/gtest.h>
#include <imgui.h>

#include <string>
#include <vector>

#include "app/ui/toolkit/fonts.hpp"
#include "tests/ui/support/fixtures.hpp"
#include "tests/ui/support/fixtures_response.hpp"
#include "tests/ui/ui_test.hpp"

namespace tavelin::test_ui {
namespace {

using app::Action;
namespace response = app::ui::response;
namespace widgets = app::ui::widgets;

// Rows measured without an atlas: every character 8 pixels wide; the gutter "1  " is 24.
constexpr float adv = 8.0f;
constexpr float gutter_px = 24.0f;

// Both halves go together: the caret positions in `layout` only make sense for the exact string in
// `text`, gutter included, so a row is built in one step by row_of.
struct Row {
    response::RowText text;
    widgets::TextLayout layout;
};

// The layout is made from the finished row text, gutter and all, so the text has to be set first.
// No wrapping keeps the row on a single line, which is why one x is enough to name a caret.
Row row_of(std::string line) {
    const app::TextLines lines = app::TextLines::new_(std::move(line));
    Row row{response::row_text(lines, 0, 1), {}};
    row.layout = widgets::layout_text_job(row.text.text, widgets::TextFont{}, widgets::Rgba{}, {}, {},
                                          widgets::no_wrap);
    return row;
}

// x of the caret before character `chars` of the line, plus `into` pixels.
constexpr float x_at(float chars, float into = 0.0f) {
    // Example: x_at(4, 5.0f) is 24 + 32 + 5 = 61, five pixels into the fifth character.
    return gutter_px + chars * adv + into;
}

// Each end of the drag goes to the nearest caret, and the two are then put in order, so direction
// doesn't matter. In "nearest caret" the press at 35 is 3 pixels from caret 1 (32), and the
// release at 61 is 3 from caret 5 (64) but 5 from caret 4 (56), which gives 1 to 5.
TEST(RowSelection, PressAndDragGiveOrderedWholeCharacters) {
    struct Case {
        const char* name;
        std::string line;
        float press;
        float drag;
        response::ByteRange want;
    };
    // The ranges count bytes while x_at counts characters; the two part ways in the multi-byte
    // cases. There the release at 45 is nearest the caret at 48, after the third character, which
    // is byte 6 and not byte 3. "inside one character" has both ends nearest the same caret, so
    // the range is empty.
    const std::vector<Case> cases = {
        {"forwards", "hello world", x_at(1), x_at(5), {1, 5}},
        {"backwards", "hello world", x_at(5), x_at(1), {1, 5}},
        {"nearest caret", "hello world", x_at(1, 3.0f), x_at(4, 5.0f), {1, 5}},
        {"a press without a drag is empty", "hello world", x_at(3), x_at(3), {3, 3}},
        {"the gutter is the line's start", "hello world", 2.0f, x_at(2), {0, 2}},
        {"past the end is the end", "hello world", x_at(6), 900.0f, {6, 11}},
        {"left of the row is the start", "hello world", -50.0f, x_at(5), {0, 5}},
        // a(1) é(2) €(3) b(1): carets only at 0, 1, 3, 6, 7.
        {"multi-byte characters",
         "a\xC3\xA9\xE2\x82\xAC"
         "b",
         x_at(1, 3.0f),
         x_at(2, 5.0f),
         {1, 6}},
        {"inside one character",
         "a\xC3\xA9\xE2\x82\xAC"
         "b",
         x_at(1, 1.0f),
         x_at(1, 3.0f),
         {1, 1}},
        {"empty line", "", x_at(0), x_at(4), {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Row row = row_of(c.line);
        EXPECT_EQ(response::drag_range(row.layout, row.text, c.press, c.drag), c.want);
    }
}

// A double-click asks which character lies under x, not which caret is nearest. At x_at(4, 7.0f),
// which is 63, the nearest caret is 5, next to the space, yet the letter under the pointer is
// still the "o" of "hello", so the range is 0 to 5.
TEST(RowSelection, DoubleClickTakesTheWordUnderThePointer) {
    struct Case {
        const char* name;
        std::string line;
        float x;
        response::ByteRange want;
    };
    // A word is a run of one kind: letters, blanks or marks. In "a := b" the two marks form bytes
    // 2 to 4. In the multi-byte case the word starts at byte 2 and its three letters take 1 + 2 +
    // 1 bytes, hence the end at 6.
    const std::vector<Case> cases = {
        {"left half of a letter", "hello world", x_at(7, 1.0f), {6, 11}},
        {"right half of the last letter", "hello world", x_at(4, 7.0f), {0, 5}},
        {"the space between", "hello world", x_at(5, 2.0f), {5, 6}},
        {"a run of marks", "a := b", x_at(2, 4.0f), {2, 4}},
        {"past the end: the last word", "hello world", 900.0f, {6, 11}},
        {"in the gutter: the first word", "hello world", 4.0f, {0, 5}},
        {"multi-byte letters are word letters",
         "x a\xC3\xB1"
         "b y",
         x_at(3, 4.0f),
         {2, 6}},
        {"empty line", "", x_at(0), {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Row row = row_of(c.line);
        EXPECT_EQ(response::word_range(row.layout, row.text, c.x), c.want);
    }
}

// Both ends of a range are moved down to a character boundary: a start at byte 2, inside the
// character at 1 to 3, goes back to 1 and takes it whole, while an end at byte 5, inside the one
// at 3 to 6, goes back to 3 and leaves it out. The result is thus valid UTF-8 whatever bytes the
// range names.
TEST(RowSelection, CopiedTextIsTheLinesBytesHeldToWholeCharacters) {
    struct Case {
        const char* name;
        std::string line;
        response::ByteRange range;
        std::string want;
    };
    // The literal is split before the "b" because a hex escape takes in every hex digit that
    // follows it, and "b" is one.
    const std::string euro =
        "a\xC3\xA9\xE2\x82\xAC"
        "b";
    // In the last case the 6000-byte line is shown only up to byte 5000, so a range from 4990 to
    // 5100 yields 10 bytes, not 110.
    const std::vector<Case> cases = {
        {"a range", "hello world", {1, 5}, "ello"},
        {"no gutter", "hello world", {0, 5}, "hello"},
        {"past the end", "hello world", {6, 99}, "world"},
        {"reversed is nothing", "hello world", {5, 3}, ""},
        {"start inside a character takes it whole", euro, {2, 6}, "\xC3\xA9\xE2\x82\xAC"},
        {"end inside a character leaves it", euro, {1, 5}, "\xC3\xA9"},
        {"a cut line stops at its shown part", std::string(6000, 'x'), {4990, 5100}, std::string(10, 'x')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Row row = row_of(c.line);
        EXPECT_EQ(response::copied_text(row.text, c.range), c.want);
    }
}

// The harness side: one tab whose body is `body` as plain text.
app::AppState with_body(std::string body) {
    app::AppState state = with_tabs(1);
    give_response(state, std::move(body), "text/plain");
    return state;
}

// Drives the drawn view by mouse and keyboard. A test calls open() first: harness_ is null until
// then, and every other helper but append() goes through it.
class Select : public ::testing::Test {
  protected:
    void open(std::string body) {
        state_ = with_body(std::move(body));
        harness_ = std::make_unique<Harness>(state_);
        fail_test(*harness_);
        // point() reads the probe of a drawn row, so the view is drawn before a test asks for one.
        harness_->frames(2);
    }

    // ImGui::GetIO() answers for whichever context is current, so the harness's own is made
    // current at each call.
    ImGuiIO& io() {
        ImGui::SetCurrentContext(harness_->context());
        return ImGui::GetIO();
    }

    // The point before character `chars` of row `row`'s line (plus `into` pixels), measured with
    // the view's own font; the row shows ASCII up to that character.
    ImVec2 point(std::size_t row, float chars, float into = 0.0f) {
        // The row has to be in view, since its place is taken from its probe. A negative `chars`
        // reaches back into the gutter.
        const tk::Probe& probe = harness_->require("body-row-" + std::to_string(row));
        ImGui::SetCurrentContext(harness_->context());
        const float advance =
            harness_->toolkit().font(tk::FontRole::Mono)->GetCharAdvance(static_cast<ImWchar>('x'));
        // Skips any padding before the line number, then the number, then the two blanks after it.
        // For "1  alpha" the blanks are found at 1, so the line starts at column 3.
        const std::size_t gutter = probe.text.find("  ", probe.text.find_first_not_of(' ')) + 2;
        return ImVec2(probe.rect.x + (static_cast<float>(gutter) + chars) * advance + into,
                      probe.rect.y + probe.rect.h / 2.0f);
    }

    // One frame with the button up puts the pointer in place before the press; the move then takes
    // three steps, the last exactly on `to`. With `from` equal to `to` this is a plain click. The
    // actions of all the frames are gathered, so an empty result means that no frame appended one.
    std::vector<Action> drag(ImVec2 from, ImVec2 to) {
        io().MousePos = from;
        std::vector<Action> all = harness_->frame();
        io().MouseDown[0] = true;
        append(all, harness_->frame());
        for (int i = 1; i <= 3; ++i) {
            const float t = static_cast<float>(i) / 3.0f;
            io().MousePos = ImVec2(from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t);
            append(all, harness_->frame());
        }
        io().MouseDown[0] = false;
        append(all, harness_->frames(2));
        return all;
    }

    // Two presses at one spot on nearby frames, which Dear ImGui counts as a double-click. Each
    // press and each release needs a frame of its own, or the change of the button would go
    // unseen.
    std::vector<Action> double_click(ImVec2 at) {
        io().MousePos = at;
        std::vector<Action> all = harness_->frame();
        for (int i = 0; i < 2; ++i) {
            io().MouseDown[0] = true;
            append(all, harness_->frame());
            io().MouseDown[0] = false;
            append(all, harness_->frame());
        }
        return all;
    }

    // Dear ImGui clears MouseWheel at the end of a frame, so the second frame adds no further
    // notches.
    std::vector<Action> wheel(ImVec2 at, float notches) {
        io().MousePos = at;
        io().MouseWheel = notches;
        std::vector<Action> all = harness_->frame();
        append(all, harness_->frame());
        return all;
    }

    // Ctrl+C; what it put on the clipboard (nothing: empty).
    std::optional<std::string> copy() {
        // The number of entries is compared, not the text, so an earlier copy isn't taken for a
        // new one.
        const std::size_t before = harness_->clipboard().size();
        EXPECT_TRUE(harness_->key(tk::Key::C, tk::ctrl).empty()) << "a copy appends no action";
        if (harness_->clipboard().size() == before) return std::nullopt;
        return harness_->clipboard().back();
    }

    static void append(std::vector<Action>& all, std::vector<Action> more) {
        for (Action& a : more) all.push_back(std::move(a));
    }

    app::AppState state_;
    std::unique_ptr<Harness> harness_;
};

TEST_F(Select, DragAcrossPartOfARowThenCopy) {
    open("alpha beta gamma\nsecond row\n");
    EXPECT_EQ(copy(), std::nullopt) << "nothing selected: Ctrl+C is not taken";

    // "beta" is characters 6 to 10. Both ends lie one pixel inside it, still nearest its outer
    // carets.
    EXPECT_TRUE(drag(point(0, 6, 1.0f), point(0, 10, -1.0f)).empty());
    const tk::Probe& shown = harness_->require("body-selection");
    EXPECT_EQ(shown.text, "beta");
    EXPECT_EQ(shown.colour, harness_->toolkit().colours().selection);
    EXPECT_EQ(copy(), "beta");

    // Dragged leftwards past the row's start, into the gutter: the line's start, no line number.
    EXPECT_TRUE(drag(point(0, 5), point(0, -3)).empty());
    EXPECT_EQ(copy(), "alpha");
}

TEST_F(Select, DoubleClickSelectsAWord) {
    open("alpha beta gamma\n");
    // Character 12 is the second letter of "gamma", which starts at 11.
    EXPECT_TRUE(double_click(point(0, 12, 2.0f)).empty());
    EXPECT_EQ(harness_->require("body-selection").text, "gamma");
    EXPECT_EQ(copy(), "gamma");
}

TEST_F(Select, AMultiByteCharacterIsNeverSplit) {
    // "ab" then three euro signs, each one character wide in the view's font.
    open(
        "ab\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC"
        "cd\n");
    ImGui::SetCurrentContext(harness_->context());
    const float advance = harness_->toolkit().font(tk::FontRole::Mono)->GetCharAdvance(0x20AC);
    const float x_advance = harness_->toolkit().font(tk::FontRole::Mono)->GetCharAdvance('x');
    // point() counts in widths of "x", so the columns below are right only if the euro sign is
    // just as wide.
    ASSERT_EQ(advance, x_advance) << "the view's font is monospaced";
    // From a third into the first euro sign to two thirds into the third.
    EXPECT_TRUE(drag(point(0, 2, advance / 3.0f), point(0, 4, advance * 2.0f / 3.0f)).empty());
    EXPECT_EQ(copy(), "\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC");
}

TEST_F(Select, KeptAfterScrollingAwayAndBack) {
    std::string body;
    // Row i holds the number i, so character 4 of row 2 is the "2" that is double-clicked below.
    for (int i = 0; i < 300; ++i) body += "row " + std::to_string(i) + " text\n";
    open(body);
    EXPECT_TRUE(double_click(point(2, 4)).empty());
    ASSERT_EQ(harness_->require("body-selection").text, "2");

    // Taken before scrolling: row 0 is about to leave the view, and point() needs its probe.
    const ImVec2 inside = point(0, 2);
    wheel(inside, -50.0f);
    EXPECT_EQ(harness_->probe("body-row-2"), nullptr);
    EXPECT_EQ(harness_->probe("body-selection"), nullptr);
    EXPECT_EQ(copy(), "2") << "the selection lives while its row is out of view";

    wheel(inside, 50.0f);
    const tk::Probe& back = harness_->require("body-selection");
    EXPECT_EQ(back.text, "2");
    const tk::Rect row = harness_->require("body-row-2").rect;
    EXPECT_GE(back.rect.y, row.y);
    // One pixel of slack for rounding.
    EXPECT_LE(back.rect.y + back.rect.h, row.y + row.h + 1.0f);
}

TEST_F(Select, AClickElsewhereClearsIt) {
    open("alpha beta gamma\nsecond row\n");
    // All three points are worked out up front, while both rows are known to be drawn.
    const std::vector<std::pair<std::string, ImVec2>> elsewhere = {
        {"another row", point(1, 2)},
        {"below the rows", ImVec2(point(0, 2).x, point(1, 2).y + 200.0f)},
        {"outside the body", ImVec2(2.0f, 2.0f)},
    };
    for (const auto& [name, at] : elsewhere) {
        SCOPED_TRACE(name);
        // Selects anew for each case, since the case before it cleared the selection.
        EXPECT_TRUE(double_click(point(0, 1)).empty());
        ASSERT_NE(harness_->probe("body-selection"), nullptr);
        drag(at, at);
        EXPECT_EQ(harness_->probe("body-selection"), nullptr);
        EXPECT_EQ(copy(), std::nullopt);
    }
}

TEST_F(Select, ATextFieldWithTheKeyboardKeepsCtrlC) {
    open("alpha beta gamma\n");
    EXPECT_TRUE(double_click(point(0, 1)).empty());
    ASSERT_NE(harness_->probe("body-selection"), nullptr);
    // A field of the test's own, given the keyboard, owns Ctrl+C while it has it.
    char field[32] = "field";
    // The lambda holds `field` by reference, so no frame may be drawn after this test's body
    // returns. The focus call stands just before the field because it applies to the next widget.
    harness_->set_extra([&](app::ui::Frame& frame) {
        ImGui::SetNextWindowPos(ImVec2(900.0f, 700.0f));
        ImGui::Begin("extra");
        ImGui::SetKeyboardFocusHere();
        ImGui::InputText("##f", field, sizeof field);
        ImGui::End();
        (void)frame;
    });
    // Dear ImGui grants requested keyboard focus on a later frame, so one frame would not be
    // enough.
    harness_->frames(2);
    EXPECT_EQ(copy(), std::nullopt);
}

}  // namespace
}  // namespace tavelin::test_ui
