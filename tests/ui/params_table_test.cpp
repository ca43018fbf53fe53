// The parameter table: rows with a blank one at the end, and what a frame's edits send.

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/ui/request/fields.hpp"
#include "app/ui/request/row_edits.hpp"
#include "tests/ui/support/fixtures.hpp"
#include "tests/ui/support/fixtures_request.hpp"
#include "tests/ui/ui_test.hpp"

namespace tavelin::test_ui {
namespace {

using app::Action;
using app::ui::request::RowEdits;
using params::Param;
namespace action = app::action;
namespace request = app::ui::request;

// The list logic runs here without drawing anything: param_rows adds the blank row, the case's
// edit changes the rows in place, and finish_params turns rows and edits into the list to send.
// The trailing row is left out while it still equals {"", nullopt}; a lone value typed into it
// makes it {"", "v"}, and it is sent with its empty key.
TEST(ParamsTable, RowEditsBecomeTheSentList) {
    const std::vector<Param> params{{"a", "1"}, {"flag", std::nullopt}};
    struct Case {
        std::string name;
        // Applied to the rows (params and the blank row) as the frame's fields would.
        std::function<void(std::vector<Param>&)> edit;
        // What the frame noted besides the row contents: that a field changed, and the index of a
        // row to remove. One frame can carry both: with changed and removal 0, the rows a, f
        // (renamed from flag) and the blank one come out as just f.
        RowEdits edits;
        // Without a value there is nothing to send. That is different from an empty list, which is
        // sent and clears the parameters.
        std::optional<std::vector<Param>> sent;
    };
    const std::vector<Case> cases{
        {"nothing changed", [](auto&) {}, {}, std::nullopt},
        {"a key typed into the blank row",
         [](auto& r) { r[2].key = "b"; },
         {.changed = true},
         std::vector<Param>{{"a", "1"}, {"flag", std::nullopt}, {"b", std::nullopt}}},
        {"only a value typed into the blank row",
         [](auto& r) { request::set_param_value(r[2], "v"); },
         {.changed = true},
         std::vector<Param>{{"a", "1"}, {"flag", std::nullopt}, {"", "v"}}},
        {"an absent value edited then emptied stays present",
         [](auto& r) { request::set_param_value(r[1], ""); },
         {.changed = true},
         std::vector<Param>{{"a", "1"}, {"flag", ""}}},
        {"an absent value not edited stays absent",
         [](auto& r) { r[0].key = "A"; },
         {.changed = true},
         std::vector<Param>{{"A", "1"}, {"flag", std::nullopt}}},
        {"a removal drops the row and the blank one",
         [](auto&) {},
         {.removal = 0},
         std::vector<Param>{{"flag", std::nullopt}}},
        {"a removal after an edit of a later row",
         [](auto& r) { r[1].key = "f"; },
         {.changed = true, .removal = 0},
         std::vector<Param>{{"f", std::nullopt}}},
        {"removing the last real row leaves nothing of the blank one",
         [](auto&) {},
         {.removal = 1},
         std::vector<Param>{{"a", "1"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Built anew for each case, because edit writes into the rows. Two parameters and the
        // blank row make three, so the cases may index r[2] for the blank one.
        std::vector<Param> rows = request::param_rows(params);
        ASSERT_EQ(rows.size(), 3u);
        EXPECT_EQ(rows.back(), (Param{"", std::nullopt}));
        c.edit(rows);
        EXPECT_EQ(request::finish_params(rows, c.edits), c.sent);
    }
}

// At most one trailing blank row is dropped per call. Here two rows that look alike go in, the
// real one and the added one, so a plain change still sends one row, while removing row 0 leaves
// an empty list.
TEST(ParamsTable, AllRowsRemovedFromOneOnlyRow) {
    const std::vector<Param> one{{"", std::nullopt}};  // "?&" style: a real row that looks blank
    std::vector<Param> rows = request::param_rows(one);
    // The real row is dropped as the trailing blank once the blank row is gone.
    EXPECT_EQ(request::finish_params(rows, {.changed = true}), (std::vector<Param>{{"", std::nullopt}}));
    EXPECT_EQ(request::finish_params(rows, {.removal = 0}), (std::vector<Param>{}));
}

TEST(ParamsTable, RowsAndTheirRemoveButtons) {
    struct Case {
        std::string name;
        std::string url;
        // Counts the real parameters, so the blank row stands at exactly this index.
        std::size_t rows;
    };
    const std::vector<Case> cases{
        {"no query", "https://a.example/", 0},
        {"two parameters", "https://a.example/?a=1&flag", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const app::AppState state = request_tab("GET " + c.url + "\n", app::RequestTab::Params);
        const app::TabId id = state.tabs[0].id;
        Harness harness(state);
        fail_test(harness);
        harness.frames(2);
        EXPECT_EQ(harness.require("section-0").text, "Params (" + std::to_string(c.rows) + ")");
        // Every row has its key and value field; only real rows have "×".
        for (std::size_t i = 0; i <= c.rows; ++i) {
            EXPECT_NE(harness.probe(request::row_id("pk", id, i)), nullptr) << i;
            EXPECT_NE(harness.probe(request::row_id("pv", id, i)), nullptr) << i;
            // Presence of the button has to equal i < c.rows: with two parameters, rows 0 and 1
            // have one and row 2, the blank one, has none.
            EXPECT_EQ(harness.probe(request::row_id("pr", id, i)) != nullptr, i < c.rows) << i;
        }
        // One index further there is nothing, so exactly one blank row is drawn.
        EXPECT_EQ(harness.probe(request::row_id("pk", id, c.rows + 1)), nullptr);
        const tk::Probe& note = harness.require("params-note");
        EXPECT_EQ(note.text, "Parameters are kept in the URL, exactly as typed.");
        EXPECT_EQ(note.colour, tk::palette(false).weak);
    }
}

// A removal sends the whole remaining list and not the index: taking row 1 out of a=1, flag and
// c=3 sends a and c, without a trailing blank entry.
TEST(ParamsTable, RemoveDropsTheRowAndTheBlankOne) {
    const app::AppState state = request_tab("GET https://a.example/?a=1&flag&c=3\n", app::RequestTab::Params);
    const app::TabId id = state.tabs[0].id;
    Harness harness(state);
    fail_test(harness);
    harness.frames(2);
    const tk::Probe& remove = harness.require(request::row_id("pr", id, 1));
    EXPECT_EQ(remove.text, "\u00D7");
    EXPECT_EQ(remove.hover, "Remove");
    EXPECT_EQ(harness.click(request::row_id("pr", id, 1)),
              (std::vector<app::Action>{app::action::ParamsEdited{id, {{"a", "1"}, {"c", "3"}}}}));
}

TEST(ParamsTable, TypingIntoRows) {
    app::AppState state = request_tab("GET https://a.example/?a=1&flag\n", app::RequestTab::Params);
    const app::TabId id = state.tabs[0].id;
    Harness harness(state);
    fail_test(harness);
    harness.frames(2);
    // Two parameters take the rows 0 and 1, so index 2 is the blank row.
    EXPECT_EQ(harness.require(request::row_id("pk", id, 2)).text, "");
    struct Case {
        std::string name;
        std::string field;
        std::string typed;
        std::vector<Param> sent;
    };
    const std::vector<Case> cases{
        {"a key into the blank row",
         request::row_id("pk", id, 2),
         "b",
         {{"a", "1"}, {"flag", std::nullopt}, {"b", std::nullopt}}},
        {"only a value into the blank row",
         request::row_id("pv", id, 2),
         "v",
         {{"a", "1"}, {"flag", std::nullopt}, {"", "v"}}},
        {"a value for a parameter without one",
         request::row_id("pv", id, 1),
         "on",
         {{"a", "1"}, {"flag", "on"}}},
    };
    // The actions sent are compared but not dispatched, so the harness keeps showing the two
    // original parameters. Escape ends each edit, and the later expected lists hold nothing typed
    // by an earlier case.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        harness.click(c.field);
        EXPECT_EQ(harness.type(c.typed), (std::vector<Action>{action::ParamsEdited{id, c.sent}}));
        harness.key(tk::Key::Escape);
    }

    // The blank row become real keeps the keyboard: its field's id is the same.
    const std::string blank = request::row_id("pk", id, 2);
    harness.click(blank);
    std::vector<Action> typed = harness.type("b");
    // Stops the test before typed[0] would read from an empty vector. The single action is then
    // dispatched to the state and the state handed back to the harness, which does not apply
    // actions by itself.
    ASSERT_EQ(typed.size(), 1u);
    dispatch(state, typed[0]);
    harness.set_state(state);
    harness.frames(2);
    EXPECT_EQ(harness.require(blank).text, "b");
    EXPECT_TRUE(harness.require(blank).selected) << "still focused";
    EXPECT_NE(harness.probe(request::row_id("pk", id, 3)), nullptr) << "a new blank row";

    // A value edited and emptied again stays present and empty.
    harness.click(request::row_id("pv", id, 1));
    // This turns flag from a parameter without a value into one with the value x. The b added
    // above is part of the state by now and so appears in the next list too.
    typed = harness.type("x");
    ASSERT_EQ(typed.size(), 1u);
    dispatch(state, typed[0]);
    harness.set_state(state);
    harness.frames(2);
    EXPECT_EQ(harness.require(request::row_id("pv", id, 1)).text, "x");
    EXPECT_TRUE(harness.require(request::row_id("pv", id, 1)).selected);
    // The harness's state trails the typing by a frame, which leaves the caret at the start.
    harness.key(tk::Key::End);
    // Emptying the field sends {"flag", ""}, not nullopt: once a value has been edited it counts
    // as present, and going back to an absent one is not done by deleting its text.
    EXPECT_EQ(
        harness.key(tk::Key::Backspace),
        (std::vector<Action>{action::ParamsEdited{id, {{"a", "1"}, {"flag", ""}, {"b", std::nullopt}}}}));
}

}  // namespace
}  // namespace tavelin::test_ui
