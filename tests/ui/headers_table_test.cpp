// The header table: rows with a blank enabled one at the end, and what a frame's edits send.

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

using app::ui::request::RowEdits;
using httpfile::Header;
namespace request = app::ui::request;

// Checks the header table first through its plain functions and then through the drawn widgets.
// header_rows makes editable rows from the headers, and finish_headers takes the edited rows with
// a RowEdits and gives the list to send, or nothing if there was no edit. When drawn, the same
// result arrives as a HeadersEdited action with the tab's id and the complete list. Widgets are
// found by row_id from a prefix, the tab and the row index; the prefixes used here are he for the
// checkbox, hn for the name, hv for the value and hr for removal.
TEST(HeadersTable, RowEditsBecomeTheSentList) {
    const std::vector<Header> headers{{"Accept", "*/*", false}, {"X-Old", "1", true}};
    struct Case {
        std::string name;
        std::function<void(std::vector<Header>&)> edit;
        RowEdits edits;
        std::optional<std::vector<Header>> sent;
    };
    // The rows are Accept, X-Old and the blank one at index 2. Text in the blank row makes it a
    // real header, even with only a value. A removal of 1 takes out X-Old and the unused blank
    // row, leaving Accept. A real row that was emptied stays and keeps its disabled flag, so the
    // user's row does not vanish while being retyped.
    const std::vector<Case> cases{
        {"nothing changed", [](auto&) {}, {}, std::nullopt},
        {"a name typed into the blank row",
         [](auto& r) { r[2].name = "X"; },
         {.changed = true},
         std::vector<Header>{headers[0], headers[1], {"X", "", false}}},
        {"only a value typed into the blank row",
         [](auto& r) { r[2].value = "v"; },
         {.changed = true},
         std::vector<Header>{headers[0], headers[1], {"", "v", false}}},
        {"a checkbox flips only its flag",
         [](auto& r) { r[1].disabled = false; },
         {.changed = true},
         std::vector<Header>{headers[0], {"X-Old", "1", false}}},
        {"a removal drops the row and the blank one",
         [](auto&) {},
         {.removal = 1},
         std::vector<Header>{headers[0]}},
        {"only the blank row is dropped, not an emptied real row before it",
         [](auto& r) { r[1].name.clear(), r[1].value.clear(); },
         {.changed = true},
         std::vector<Header>{headers[0], {"", "", true}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Header> rows = request::header_rows(headers);
        // An ASSERT, since the edits below index rows 1 and 2 directly.
        ASSERT_EQ(rows.size(), 3u);
        EXPECT_EQ(rows.back(), (Header{"", "", false}));
        c.edit(rows);
        EXPECT_EQ(request::finish_headers(rows, c.edits), c.sent);
    }
}

TEST(HeadersTable, CheckboxesCountAndFlip) {
    const app::AppState state =
        request_tab("GET https://a.example/\nAccept: */*\n# X-Off: 1\nX-On: 2\n", app::RequestTab::Headers);
    const app::TabId id = state.tabs[0].id;
    const std::vector<Header> headers = state.tabs[0].request.headers;
    ASSERT_EQ(headers.size(), 3u);
    Harness harness(state);
    fail_test(harness);
    harness.frames(2);
    // Counts enabled headers only: three were parsed, and the commented-out X-Off is left out.
    EXPECT_EQ(harness.require("section-1").text, "Headers (2)");
    for (std::size_t i = 0; i < headers.size(); ++i) {
        SCOPED_TRACE(i);
        const tk::Probe& box = harness.require(request::row_id("he", id, i));
        EXPECT_EQ(box.selected, !headers[i].disabled);
        EXPECT_EQ(box.hover, "Disabled headers are kept as `# Name: value` comments");
        // Starts from the original headers each time, because the earlier clicks did not change
        // the state and their flips do not add up.
        std::vector<Header> flipped = headers;
        flipped[i].disabled = !flipped[i].disabled;
        EXPECT_EQ(harness.click(request::row_id("he", id, i)),
                  (std::vector<app::Action>{app::action::HeadersEdited{id, flipped}}));
    }
    // The blank row has fields but neither a checkbox nor "×".
    EXPECT_NE(harness.probe(request::row_id("hn", id, 3)), nullptr);
    EXPECT_EQ(harness.probe(request::row_id("he", id, 3)), nullptr);
    EXPECT_EQ(harness.probe(request::row_id("hr", id, 3)), nullptr);
    // The removal sends the other two headers, including the disabled one, in their old order.
    EXPECT_EQ(harness.click(request::row_id("hr", id, 0)),
              (std::vector<app::Action>{app::action::HeadersEdited{id, {headers[1], headers[2]}}}));
}

TEST(HeadersTable, TypingIntoRows) {
    const app::AppState state =
        request_tab("GET https://a.example/\nAccept: */*\n", app::RequestTab::Headers);
    const app::TabId id = state.tabs[0].id;
    Harness harness(state);
    fail_test(harness);
    harness.frames(2);
    struct Case {
        std::string name;
        std::string field;
        std::string typed;
        std::vector<Header> sent;
    };
    const std::vector<Case> cases{
        {"a name into the blank row",
         request::row_id("hn", id, 1),
         "X-A",
         {{"Accept", "*/*", false}, {"X-A", "", false}}},
        {"a value into the blank row",
         request::row_id("hv", id, 1),
         "v",
         {{"Accept", "*/*", false}, {"", "v", false}}},
        {"a value of a real row", request::row_id("hv", id, 0), "+json", {{"Accept", "*/*+json", false}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        harness.click(c.field);
        harness.key(tk::Key::End);
        // Several typed characters are expected as one action with the finished text, not as one
        // action per character.
        EXPECT_EQ(harness.type(c.typed), (std::vector<app::Action>{app::action::HeadersEdited{id, c.sent}}));
        // Leaves the field before the next case, whose expected list contains nothing of the text
        // typed here.
        harness.key(tk::Key::Escape);
    }
}

}  // namespace
}  // namespace tavelin::test_ui
