// The text widget through the headless harness: typing, deleting, selection and the clipboard,
// undo, Enter and Escape, focus, outside changes, read-only fields, wrapping and the hover text
// of templated fields. Each test draws its fields in a window of its own over the main window.

#include <gtest/gtest.h>
#include <imgui.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/ui/toolkit/widgets.hpp"
#include "app/ui/widgets/templated_field.hpp"
#include "app/ui/widgets/text_edit.hpp"
#include "app/ui/widgets/text_editing.hpp"
#include "app/ui/widgets/utf8.hpp"
#include "tests/ui/support/fixtures.hpp"
#include "tests/ui/ui_test.hpp"

namespace tavelin::test_ui {
namespace {

namespace w = app::ui::widgets;
using tk::Key;
using tk::KeyPress;
using tk::Mods;

// Joined with tk::ctrl for the key presses below; Mods members that are not named keep their
// defaults.
constexpr Mods shift{.shift = true};
constexpr Mods ctrl_shift{.ctrl = true, .shift = true};

// A field drawn every frame over the caller's own copy of its text, as the UI's areas hold it.
struct Host {
    // The widget edits this string in place. Tests also assign to it between frames, which is how
    // a change from outside the field is played.
    std::string text;
    // Read anew in each drawn frame, so a test can switch an option such as request_focus on for
    // one frame and off again.
    w::TextEditOptions options;
    // Overrides options.id in draw, so an id set in the options has no effect. It is also the name
    // under which the harness finds the field.
    std::string id = "field";
    std::vector<w::TextEditResult> results;  // one per frame
    // Filled only while record_layout is on, with a copy of the layout that the widget was last
    // given.
    std::optional<w::TextLayout> last_layout;
    bool record_layout = false;
    // While false the field is not drawn at all and results gains no entry, so last() keeps
    // answering for the last frame that drew it.
    bool shown = true;

    void draw(tk::Toolkit& kit) {
        if (!shown) return;
        // Position and size apply to the next Begin, so they have to be set before it. Fixed
        // values keep the field in the same place in each frame, clear of the spot where an
        // earlier window might have been left.
        ImGui::SetNextWindowPos(ImVec2(300.0f, 200.0f));
        ImGui::SetNextWindowSize(ImVec2(420.0f, 360.0f));
        ImGui::Begin(
            "text-edit-test", nullptr,
            ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings);
        // A copy for this frame: the id and the recording layouter are put on it, and the options
        // the test set stay as they are.
        w::TextEditOptions o = options;
        o.id = id;
        if (record_layout) {
            // Wraps the plain layout, so recording does not change what is drawn. It captures
            // this, so the host must stay where it is while the layouter may be called.
            o.layouter = [this, &kit](const w::LayoutRequest& request) {
                w::TextLayout layout = w::plain_layout(request, w::Rgba::opaque(kit.colours().normal));
                last_layout = layout;
                return layout;
            };
        }
        results.push_back(w::text_edit(kit, text, o));
        // Gives tests a spot outside the field to click on when they want to take the keyboard
        // away from it.
        tk::label(kit, "elsewhere", tk::TextStyle::Normal, "elsewhere");
        ImGui::End();
    }
    // Needs at least one drawn frame since results was last cleared, because back() on an empty
    // vector is undefined.
    const w::TextEditResult& last() const { return results.back(); }
    // Takes a pointer to one of the result's flags and asks whether any recorded frame had it set.
    // Flags such as lost_focus can be set in one frame and gone in the next, where last() would
    // miss them.
    bool any(bool w::TextEditResult::*flag) const {
        for (const w::TextEditResult& r : results) {
            if (r.*flag) return true;
        }
        return false;
    }
};

// Holds one field with its own state and harness. The drawing callback captures this, so a Rig
// must not be moved after construction. The state is declared before the harness because the
// harness is built from it, and members are initialised in the order of their declaration.
struct Rig {
    app::AppState state = with_tabs(1);
    std::unique_ptr<Harness> harness;
    Host host;

    explicit Rig(std::string text, w::TextEditOptions options = {}) {
        // Text and options must be in place before the first frame runs, since a field drawn first
        // with defaults could already have taken up an empty text.
        host.text = std::move(text);
        host.options = options;
        harness = std::make_unique<Harness>(state);
        fail_test(*harness);
        harness->set_extra([this](app::ui::Frame& frame) { host.draw(*frame.toolkit); });
        // Draws the field before the test body starts, so that it can be found by its id and
        // last() has an entry.
        harness->frames(2);
    }
    Harness& h() { return *harness; }
    // Clicks into the field and forgets the frames so far.
    void focus() {
        harness->click("field");
        // Dropping the frames of the click lets a later any() speak only of what the test does
        // next. The one frame after it gives last() an entry again.
        host.results.clear();
        harness->frame();
    }
};

TEST(TextEdit, TypingAndDeleting) {
    struct Case {
        std::string name;
        std::string start;
        std::string typed;
        std::vector<KeyPress> keys;
        std::string expected;
    };
    const std::vector<Case> cases{
        {"typing into an empty field", "", "h\xC3\xA9llo", {}, "h\xC3\xA9llo"},
        {"a character above U+FFFF stays byte-exact",
         "",
         "a\xF0\x9F\x98\x80"
         "b",
         {},
         "a\xF0\x9F\x98\x80"
         "b"},
        {"Backspace over a two-byte character", "", "a\xC3\xA9", {{Key::Backspace}}, "a"},
        {"Backspace over a four-byte character is one step",
         "",
         "a\xF0\x9F\x98\x80",
         {{Key::Backspace}},
         "a"},
        {"Left steps over a whole character",
         "",
         "\xC3\xA9\xE2\x82\xAC",
         {{Key::Left}, {Key::Backspace}},
         "\xE2\x82\xAC"},
        {"Delete removes the character after the caret", "", "abc", {{Key::Home}, {Key::Delete}}, "bc"},
        {"Ctrl+Backspace removes a word", "", "one two", {{Key::Backspace, tk::ctrl}}, "one "},
        {"Ctrl+Left then typing", "", "one two", {{Key::Left, tk::ctrl}, {Key::Delete}}, "one wo"},
        {"Shift+Home selects to the start", "", "abc", {{Key::Left}, {Key::Home, shift}, {Key::Delete}}, "c"},
        {"typing replaces a selection", "abc", "", {{Key::A, tk::ctrl}, {Key::Backspace}}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rig s(c.start);
        s.focus();
        // The click puts the caret wherever it lands in the text, so End gives the cases with a
        // start text a known position.
        s.h().key(Key::End);
        if (!c.typed.empty()) s.h().type(c.typed);
        // With "one two", Ctrl+Left goes to byte 4 and Delete takes the "t", leaving "one wo".
        // With "abc", Left and then Shift+Home select "ab", and Delete leaves "c".
        if (!c.keys.empty()) s.h().keys(c.keys);
        EXPECT_EQ(s.host.text, c.expected);
        // Each case edits the text at some point, so changed must be set in at least one frame,
        // though not necessarily in the last. Keyboard edits must also leave the focus where it
        // was.
        EXPECT_TRUE(s.host.any(&w::TextEditResult::changed));
        EXPECT_TRUE(s.host.last().has_focus);
    }
}

TEST(TextEdit, ClickFocusesAndClickElsewhereBlurs) {
    Rig s("abc");
    EXPECT_FALSE(s.host.last().has_focus);
    s.h().type("x");  // nothing has the keyboard
    EXPECT_EQ(s.host.text, "abc");
    s.focus();
    EXPECT_TRUE(s.host.last().has_focus);
    EXPECT_TRUE(s.h().require("field").selected);
    // GetIO reads whichever ImGui context is current, so the harness's own has to be made current
    // first.
    ImGui::SetCurrentContext(s.h().context());
    // ImGui's flag that text input is wanted must be raised while the field has the keyboard.
    EXPECT_TRUE(ImGui::GetIO().WantTextInput);
    // Cleared so that lost_focus can only come from the click that follows.
    s.host.results.clear();
    s.h().click("elsewhere");
    EXPECT_TRUE(s.host.any(&w::TextEditResult::lost_focus));
    EXPECT_FALSE(s.host.last().has_focus);
    s.h().type("y");
    EXPECT_EQ(s.host.text, "abc");
}

TEST(TextEdit, ClickingAnotherFieldMovesTheKeyboard) {
    const app::AppState state = empty_state();
    Harness harness(state);
    fail_test(harness);
    std::string first;
    std::string second;
    // Overwritten in each frame, so after an input they tell the state of the last frame drawn.
    w::TextEditResult first_result;
    w::TextEditResult second_result;
    harness.set_extra([&](app::ui::Frame& frame) {
        ImGui::SetNextWindowPos(ImVec2(300.0f, 200.0f));
        ImGui::SetNextWindowSize(ImVec2(420.0f, 200.0f));
        ImGui::Begin("two-fields", nullptr, ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoSavedSettings);
        first_result = w::text_edit(*frame.toolkit, first, {.id = "first"});
        second_result = w::text_edit(*frame.toolkit, second, {.id = "second", .multiline = true, .rows = 3});
        ImGui::End();
    });
    harness.frames(2);
    // Both ways round: a field drawn before the focused one and one drawn after it.
    for (const std::string_view target : {"second", "first", "second"}) {
        SCOPED_TRACE(target);
        harness.click(target);
        harness.type("x");
        // Exactly one of the two may hold the focus; both claiming it would send a letter into
        // each.
        EXPECT_EQ(first_result.has_focus, target == "first");
        EXPECT_EQ(second_result.has_focus, target == "second");
    }
    EXPECT_EQ(first, "x");
    EXPECT_EQ(second, "xx");
}

TEST(TextEdit, FocusRequestIsANoOpWhenFocused) {
    w::TextEditOptions options;
    // Stays on in every frame of this test, as when a caller keeps asking. If each request moved
    // the caret to the end, the "?" typed after Home would land behind the "!".
    options.request_focus = true;
    Rig s("hello", options);
    EXPECT_TRUE(s.host.last().has_focus);
    s.h().type("!");
    // The request never selects all, and a field given the keyboard before the user placed a
    // caret in it (a prompt filled with a name) goes on at the end.
    EXPECT_EQ(s.host.text, "hello!");
    s.h().key(Key::Home);
    s.h().type("?");
    EXPECT_EQ(s.host.text, "?hello!");
}

TEST(TextEdit, AFocusRequestKeepsTheCaretTheUserPlaced) {
    Rig s("hello");
    s.focus();
    // Home and Right leave the caret after "h", a place that neither a fresh field nor a caret
    // sent to the end would have.
    s.h().key(Key::Home);
    s.h().key(Key::Right);
    s.h().click("elsewhere");
    ASSERT_FALSE(s.host.last().has_focus);
    // Asked for during a single frame only, so what follows shows that the focus lasts without
    // further requests. The caret is still at 1, and "_" gives "h_ello".
    s.host.options.request_focus = true;
    s.h().frame();
    s.host.options.request_focus = false;
    ASSERT_TRUE(s.host.last().has_focus);
    s.h().type("_");
    EXPECT_EQ(s.host.text, "h_ello");
}

TEST(TextEdit, SelectionAndTheClipboard) {
    Rig s("hello world");
    s.focus();
    s.h().key(Key::End);
    // Ctrl+Shift+Left extends the selection from the end back over one word. Copying keeps that
    // selection, so the Ctrl+X further down still has "world" to cut.
    s.h().keys(std::vector<KeyPress>{{Key::Left, ctrl_shift}});
    s.h().key(Key::C, tk::ctrl);
    // Stops the test here if nothing was copied, as back() on an empty list is undefined.
    ASSERT_FALSE(s.h().clipboard().empty());
    EXPECT_EQ(s.h().clipboard().back(), "world");
    s.h().key(Key::X, tk::ctrl);
    EXPECT_EQ(s.host.text, "hello ");
    EXPECT_EQ(s.h().clipboard().back(), "world");
    s.h().key(Key::Home);
    s.h().key(Key::V, tk::ctrl);
    EXPECT_EQ(s.host.text, "worldhello ");
    // Supplies a text from outside the field; pasting it over the full selection must replace
    // everything, with its multi-byte characters intact.
    s.h().put_clipboard(
        "\xC3\xA9"
        "t\xC3\xA9");
    s.h().key(Key::A, tk::ctrl);
    s.h().key(Key::V, tk::ctrl);
    EXPECT_EQ(s.host.text, "\xC3\xA9t\xC3\xA9");
}

TEST(TextEdit, UndoAndRedo) {
    Rig s("");
    s.focus();
    s.h().type("one");
    // Two runs of typing in succession form one undo step, while the Backspace is a step of its
    // own. The first Ctrl+Z therefore restores the "o", and the second goes from "one two"
    // straight to the empty text.
    s.h().type(" two");
    s.h().key(Key::Backspace);
    EXPECT_EQ(s.host.text, "one tw");
    s.h().key(Key::Z, tk::ctrl);
    EXPECT_EQ(s.host.text, "one two");
    s.h().key(Key::Z, tk::ctrl);
    EXPECT_EQ(s.host.text, "");
    s.h().key(Key::Y, tk::ctrl);
    EXPECT_EQ(s.host.text, "one two");
    // Ctrl+Y has redone the typing, so this redoes the Backspace and the text is "one tw" again.
    s.h().key(Key::Z, ctrl_shift);  // redo as well
    EXPECT_EQ(s.host.text, "one tw");
    s.h().type("o");
    s.h().key(Key::Y, tk::ctrl);  // an edit forgets what was undone
    EXPECT_EQ(s.host.text, "one two");
}

// Enter ends the editing of a single-line field and is reported, but in a multi-line field it is
// plain input and is not reported. Escape takes the focus in both kinds without reverting the "b"
// that was typed.
TEST(TextEdit, EnterAndEscape) {
    struct Case {
        std::string name;
        bool multiline;
        Key key;
        std::string expected;
        bool enter;
        bool focused_after;
    };
    const std::vector<Case> cases{
        {"single-line Enter blurs and reports", false, Key::Enter, "ab", true, false},
        {"multi-line Enter inserts a line feed", true, Key::Enter, "ab\n", false, true},
        {"Escape blurs and keeps the text", false, Key::Escape, "ab", false, false},
        {"Escape in a multi-line field", true, Key::Escape, "ab", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        w::TextEditOptions options;
        options.multiline = c.multiline;
        options.rows = 4;
        Rig s("a", options);
        s.focus();
        s.h().key(Key::End);
        s.h().type("b");
        // Only the frames of the key under test may count, since any() looks at all recorded ones.
        s.host.results.clear();
        s.h().key(c.key);
        EXPECT_EQ(s.host.text, c.expected);
        EXPECT_EQ(s.host.any(&w::TextEditResult::enter_pressed), c.enter);
        EXPECT_EQ(s.host.last().has_focus, c.focused_after);
        // The loss of focus must be reported exactly when the focus is gone, so a field that keeps
        // it may not report a loss in passing.
        EXPECT_EQ(s.host.any(&w::TextEditResult::lost_focus), !c.focused_after);
    }
}

// The application's shortcut comes first in both kinds of field. The key press yields a Send for
// the only tab, and the field sees nothing of it: no line feed, no enter_pressed and no loss of
// focus.
TEST(TextEdit, ShortcutTakesCtrlEnterBeforeTheField) {
    for (const bool multiline : {false, true}) {
        SCOPED_TRACE(multiline);
        w::TextEditOptions options;
        options.multiline = multiline;
        options.rows = 3;
        Rig s("body", options);
        s.focus();
        const std::vector<app::Action> actions = s.h().key(Key::Enter, tk::ctrl);
        EXPECT_EQ(actions, (std::vector<app::Action>{app::action::Send{s.state.tabs[0].id}}));
        EXPECT_EQ(s.host.text, "body");
        EXPECT_FALSE(s.host.any(&w::TextEditResult::enter_pressed));
        EXPECT_TRUE(s.host.last().has_focus);
    }
}

TEST(TextEdit, OutsideChangeWhileFocused) {
    Rig s("abcdef");
    s.focus();
    s.h().key(Key::End);
    // A change from outside (a rejected edit, an import) shows in the next frame, the caret held
    // inside the new text, and typing goes on from there.
    s.host.text =
        "\xC3\xA9"
        "b";
    s.h().frame();
    EXPECT_EQ(s.h().require("field").text,
              "\xC3\xA9"
              "b");
    s.h().type("X");
    EXPECT_EQ(s.host.text,
              "\xC3\xA9"
              "bX");
    s.host.text = "\xC3\xA9";
    // The key follows the assignment with no frame between them. The caret stood at 4 and the text
    // now has two bytes, so it must be brought inside before the deletion, which then takes the
    // whole "é".
    s.h().key(Key::Backspace);
    EXPECT_EQ(s.host.text, "");
    // Undo takes back the edits made since, never into the text as it was before the change.
    s.h().key(Key::Z, tk::ctrl);
    EXPECT_EQ(s.host.text, "\xC3\xA9");
    // Nothing is left to undo: the steps from before the outside change refer to a text that is
    // gone, so a second undo has no effect.
    s.h().key(Key::Z, tk::ctrl);
    EXPECT_EQ(s.host.text, "\xC3\xA9");
}

// All the ways of editing are tried first: typing, deleting keys, Enter, paste and undo. Cut must
// leave the text alone as well, while select-all and copy still work.
TEST(TextEdit, ReadOnlySelectsAndCopiesButNeverChanges) {
    w::TextEditOptions options;
    options.read_only = true;
    options.multiline = true;
    options.rows = 3;
    Rig s("fixed text", options);
    s.focus();
    s.h().type("typed");
    for (const Key key : {Key::Backspace, Key::Delete, Key::Enter}) s.h().key(key);
    s.h().key(Key::V, tk::ctrl);
    s.h().key(Key::Z, tk::ctrl);
    EXPECT_EQ(s.host.text, "fixed text");
    s.h().key(Key::A, tk::ctrl);
    s.h().key(Key::X, tk::ctrl);
    EXPECT_EQ(s.host.text, "fixed text");
    s.h().key(Key::C, tk::ctrl);
    ASSERT_FALSE(s.h().clipboard().empty());
    EXPECT_EQ(s.h().clipboard().back(), "fixed text");
    // Covers all frames since focus() cleared the results, so a change that was reported and then
    // taken back would be noticed.
    EXPECT_FALSE(s.host.any(&w::TextEditResult::changed));
    // The probe reports a read-only field as not enabled, even though it holds the focus and
    // allows selecting.
    EXPECT_FALSE(s.h().require("field").enabled);
}

TEST(TextEdit, DoubleClickSelectsAWordAndDraggingSelects) {
    Rig s("alpha beta gamma");
    s.h().double_click("field");
    s.h().key(Key::C, tk::ctrl);
    ASSERT_FALSE(s.h().clipboard().empty());
    // The field's middle falls on some word; whichever it is, it is whole.
    const std::string word = s.h().clipboard().back();
    EXPECT_TRUE(word == "alpha" || word == "beta" || word == "gamma" || word == " ") << word;

    // A second field, so the selection made by the double click can't pass for the result of the
    // drag.
    Rig t("alpha beta gamma");
    // Goes far beyond the left edge, so the selection must reach back to the start of the text.
    t.h().drag("field", -2000.0f, 0.0f);
    t.h().key(Key::C, tk::ctrl);
    ASSERT_FALSE(t.h().clipboard().empty());
    const std::string dragged = t.h().clipboard().back();
    EXPECT_FALSE(dragged.empty());
    // rfind with position 0 tests for a prefix. An empty string would pass it as well, which is
    // why emptiness is checked first.
    EXPECT_EQ(std::string("alpha beta gamma").rfind(dragged, 0), 0u) << dragged;
}

TEST(TextEdit, WrapsAtTheOfferedWidthNeverInsideACharacter) {
    w::TextEditOptions options;
    options.multiline = true;
    options.rows = 6;
    options.width = 200.0f;
    std::string text;
    for (int i = 0; i < 12; ++i)
        text +=
            "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80"
            "word ";
    // A run of 120 letters without a blank is wider than any row, so rows must also be cut inside
    // a word, not only after blanks.
    text += std::string(120, 'x');
    Rig s(text, options);
    // The rows inside the widget can be seen only through the recording layouter, and turning it
    // on takes effect from the next frame.
    s.host.record_layout = true;
    s.h().frames(2);
    ASSERT_TRUE(s.host.last_layout);
    const w::TextLayout& layout = *s.host.last_layout;
    const tk::Rect field = s.h().require("field").rect;
    EXPECT_GT(layout.rows().size(), 3u);
    for (const w::TextRow& row : layout.rows()) {
        EXPECT_TRUE(w::utf8::is_boundary(text, row.start));
        EXPECT_TRUE(w::utf8::is_boundary(text, row.end));
        // Hanging blanks aside, a row fits inside the field.
        std::string shown = text.substr(row.start, row.end - row.start);
        while (!shown.empty() && shown.back() == ' ') shown.pop_back();
        EXPECT_LE(layout.caret_point(row.start + shown.size()).x, field.w) << shown;
    }
}

TEST(TextEdit, CaretBlinksOnlyWhileFocused) {
    Rig s("abc");
    // The counter only grows, so the checks compare it before and after a stretch of ten frames.
    // Without focus it must not move at all; with focus it rises by at least one for each frame.
    const int idle = s.h().repaint_requests();
    s.h().frames(10);
    EXPECT_EQ(s.h().repaint_requests(), idle) << "an unfocused field asks for no frames";
    s.focus();
    const int focused = s.h().repaint_requests();
    s.h().frames(10);
    EXPECT_GE(s.h().repaint_requests() - focused, 10) << "the caret asks for the frame of its next blink";
}

// The run with hide false is the control: the same Ctrl+Z empties the field there. After two
// frames without the field, its undo steps and focus are gone, but "abc" remains, because the text
// is held by the host and not by the widget.
TEST(TextEdit, MemoryIsDroppedOnceTheFieldIsNotDrawn) {
    for (const bool hide : {false, true}) {
        SCOPED_TRACE(hide);
        Rig s("");
        s.focus();
        s.h().type("abc");
        if (hide) {
            s.host.shown = false;
            s.h().frames(2);
            s.host.shown = true;
            s.h().frame();
            EXPECT_FALSE(s.host.last().has_focus);
            // The field has to have the keyboard again, or Ctrl+Z would not reach it and the text
            // would stay "abc" for the wrong reason.
            s.focus();
        }
        s.h().key(Key::Z, tk::ctrl);
        // Undo reaches back only while the field kept being drawn.
        EXPECT_EQ(s.host.text, hide ? "abc" : "");
    }
}

TEST(TextEdit, VerticalMovesKeepTheColumn) {
    w::TextEditOptions options;
    options.multiline = true;
    options.rows = 5;
    Rig s("abcdef\nab\nabcdef\nxy", options);
    s.focus();
    s.h().key(Key::Home, tk::ctrl);
    // Column 5 of the first row. The row "ab" has only two characters, so the caret shows at its
    // end in passing, yet the next Down returns to column 5 and "X" goes between "e" and "f".
    for (int i = 0; i < 5; ++i) s.h().key(Key::Right);
    s.h().key(Key::Down);
    s.h().key(Key::Down);
    s.h().type("X");
    EXPECT_EQ(s.host.text, "abcdef\nab\nabcdeXf\nxy");
    // Typing "X" moved the caret to column 6, and that is now the column to keep. Two rows up it
    // is the end of "abcdef", where "Y" lands.
    s.h().key(Key::Up);
    s.h().key(Key::Up);
    s.h().type("Y");
    EXPECT_EQ(s.host.text, "abcdefY\nab\nabcdeXf\nxy");
    // Fewer rows lie below than a page holds, so the caret stops on the last one, at the end of
    // "xy", which is shorter than the kept column.
    s.h().key(Key::PageDown);
    s.h().type("Z");
    EXPECT_EQ(s.host.text, "abcdefY\nab\nabcdeXf\nxyZ");
    s.h().key(Key::Home);
    // From the start of the last row to the start of the row above: the selection holds that whole
    // row together with its line feed.
    s.h().key(Key::Up, shift);
    s.h().key(Key::C, tk::ctrl);
    EXPECT_EQ(s.h().clipboard().back(), "abcdeXf\n");
}

// The character nearest to a point inside the field's text, while the pointer rests there.
std::size_t char_under(Rig& s, float x_fraction, float y_fraction) {
    const tk::Rect r = s.h().require("field").rect;
    // The fractions run from 0 at the left or top edge of the field to 1 at the right or bottom,
    // so callers need not know its size in pixels.
    s.h().hover_at(r.x + r.w * x_fraction, r.y + r.h * y_fraction);
    // Counts characters, not bytes. 9999 stands for no character under the pointer and lies past
    // the end of the texts used here.
    return s.host.last().hovered_char.value_or(9999);
}

TEST(TextEdit, ScrollingKeepsTheCaretInView) {
    std::string digits;
    // 300 digits are far more than 120 units can show, so only sideways scrolling can bring both
    // ends into view in turn.
    for (int i = 0; i < 30; ++i) digits += "0123456789";
    w::TextEditOptions single;
    single.width = 120.0f;
    Rig s(digits, single);
    s.focus();
    s.h().key(Key::Home);
    EXPECT_LT(char_under(s, 0.05f, 0.5f), 3u);
    s.h().key(Key::End);
    EXPECT_GT(char_under(s, 0.95f, 0.5f), digits.size() - 3);
    // The left edge has to have moved as well: fewer than 20 digits may lie between it and the end
    // of the text.
    EXPECT_GT(char_under(s, 0.05f, 0.5f), digits.size() - 20) << "scrolled sideways to the end";

    std::string lines;
    for (int i = 0; i < 50; ++i) lines += "line\n";
    w::TextEditOptions multi;
    multi.multiline = true;
    multi.rows = 4;
    Rig m(lines, multi);
    m.focus();
    m.h().key(Key::End, tk::ctrl);
    // Each "line\n" is five characters and the last line feed opens an empty row, so there are 51
    // rows, of which four fit. With the caret on the last, the row near the top starts at 46 * 5 =
    // 230 or later.
    EXPECT_GE(char_under(m, 0.1f, 0.2f), 46u * 5) << "the last rows are shown";
    m.h().key(Key::Home, tk::ctrl);
    EXPECT_LT(char_under(m, 0.1f, 0.2f), 5u);
    m.h().key(Key::PageDown);
    m.h().key(Key::PageDown);
    // Two pages down must have left the first row, characters 0 to 4, without having reached the
    // last rows.
    const std::size_t paged = char_under(m, 0.1f, 0.2f);
    EXPECT_GT(paged, 5u);
    EXPECT_LT(paged, 46u * 5);
}

TEST(TextEdit, AWrappingFieldNeverScrollsSideways) {
    // A blank at the end of a row hangs past the wrap width, and with it the caret after it: the
    // text must still start at the field's left edge.
    w::TextEditOptions options;
    options.multiline = true;
    options.rows = 4;
    options.width = 200.0f;
    Rig s("", options);
    s.focus();
    // Three rows of words, within the four the field shows, typed a character a frame.
    const std::string words = "the quick brown fox jumps over the lazy dog and then some more words go by ";
    // Checked after each letter, because the fault would show only at those lengths where a blank
    // has just passed the wrap width. A single check at the end could miss it.
    for (std::size_t i = 0; i < words.size(); ++i) {
        SCOPED_TRACE(words.substr(0, i + 1));
        s.h().type(words.substr(i, 1));
        const tk::Rect r = s.h().require("field").rect;
        // A point a little inside the top left corner, where the first character is drawn as long
        // as the text is scrolled neither sideways nor down.
        s.h().hover_at(r.x + 9.0f, r.y + 9.0f);
        ASSERT_EQ(s.host.last().hovered_char, 0u) << "the first character under the left edge";
    }
}

// Stepping knows two kinds of character, word and other: from 3 the end of the next word is 14,
// across the blank and "{{" together. word_at separates blanks from punctuation, so at 3 it gives
// just " " and at 15 it gives "}}/". An offset between two runs belongs to the one after it, and
// the text's end to the one before.
TEST(TextEdit, WordSteps) {
    // "é" counts as a letter; "{{", "." and blanks do not.
    const std::string text = "get {{base_url}}/v1.2 caf\xC3\xA9  end";
    struct Case {
        std::size_t at;
        std::size_t start_before;
        std::size_t end_after;
        std::string word;
    };
    const std::vector<Case> cases{
        {0, 0, 3, "get"},
        {2, 0, 3, "get"},
        {3, 0, 14, " "},
        {6, 0, 14, "base_url"},
        {15, 6, 19, "}}/"},
        {20, 17, 21, "2"},
        {23, 22, 27, "caf\xC3\xA9"},
        {27, 22, 32, "  "},
        {32, 29, 32, "end"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.at);
        EXPECT_EQ(w::word_start_before(text, c.at), c.start_before);
        EXPECT_EQ(w::word_end_after(text, c.at), c.end_after);
        const w::Selection word = w::word_at(text, c.at);
        EXPECT_EQ(text.substr(word.min(), word.max() - word.min()), c.word);
    }
}

// A templated field with a lookup, in the test window.
struct TemplatedHost {
    std::string text;
    w::VarLookup lookup;
    // The result of the latest frame only, as the hover checks ask about one pointer position at a
    // time.
    w::TextEditResult last;

    void draw(tk::Toolkit& kit) {
        ImGui::SetNextWindowPos(ImVec2(300.0f, 200.0f));
        ImGui::SetNextWindowSize(ImVec2(600.0f, 200.0f));
        ImGui::Begin(
            "templated-test", nullptr,
            ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings);
        // The id is made of a name and a number, and the harness finds the field as "url-7".
        last = w::templated_field(kit, text, lookup, "Enter a URL", 500.0f, w::FieldId("url", 7));
        ImGui::End();
    }
};

TEST(TextEdit, HoverTextOnAPlaceholderAndNoneJustAfterIt) {
    const app::AppState state = empty_state();
    Harness harness(state);
    fail_test(harness);
    TemplatedHost host;
    host.text = "ab{{host}}/x";
    // No secret test is set in the lookup, so the value is shown as it is.
    host.lookup.context =
        template_::VarContext().add_scope(template_::VarSource::Env, {{"host", "example.com"}});
    harness.set_extra([&host](app::ui::Frame& frame) { host.draw(*frame.toolkit); });
    harness.frames(2);
    const tk::Probe& field = harness.require("url-7");
    ImGui::SetCurrentContext(harness.context());
    // Assumes the field's text is drawn in the monospaced font: one advance then serves for each
    // character, and a position can be given as a count of characters.
    const float advance = harness.toolkit().font(tk::FontRole::Mono)->GetCharAdvance('x');
    // The text starts inside the frame's padding, not at the edge of the field's rectangle.
    const float left = field.rect.x + ImGui::GetStyle().FramePadding.x;
    const float y = field.rect.y + field.rect.h / 2.0f;
    struct Case {
        std::string name;
        float at;  // in characters from the text's left edge
        std::string hover;
    };
    // In "ab{{host}}/x" the placeholder covers characters 2 to 9. A pointer position rounds to the
    // nearest boundary, so 9.2 gives 9, still on the last brace, while 9.8 gives 10, the slash.
    const std::vector<Case> cases{
        {"before the placeholder", 1.2f, ""},
        {"on its first brace", 2.2f, "host = example.com   (env)"},
        {"inside the name", 5.5f, "host = example.com   (env)"},
        {"on the left half of its last brace", 9.2f, "host = example.com   (env)"},
        {"the right half of the last brace is the position after it", 9.8f, ""},
        {"just after it", 10.3f, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        harness.hover_at(left + advance * c.at, y);
        // The pointer is over the field in each case, so an empty hover text means that no
        // placeholder was hit, not that the field was missed.
        EXPECT_TRUE(host.last.hovered);
        // The probe is fetched again after each move, because its hover text belongs to the frame
        // just drawn.
        EXPECT_EQ(harness.require("url-7").hover, c.hover);
    }
    // The hint shows while the field is empty; its probe reports the empty text.
    host.text.clear();
    harness.frame();
    EXPECT_EQ(harness.require("url-7").text, "");
}

}  // namespace
}  // namespace tavelin::test_ui
