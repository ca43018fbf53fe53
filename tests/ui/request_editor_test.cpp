// The request editor's frame: the section labels and what clicking them appends, and the Source
// section's error.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/ui/request/editor.hpp"
#include "tests/ui/support/fixtures.hpp"
#include "tests/ui/support/fixtures_request.hpp"
#include "tests/ui/ui_test.hpp"

namespace tavelin::test_ui {
namespace {

using app::Action;
using app::RequestTab;
namespace action = app::action;

// The labels are checked twice, as returned by section_labels and as drawn. Params counts a=1, b
// and c= as three, with or without a value; Headers counts the enabled ones, so the line starting
// with # is left out and two remain; Body gets a dot once there is a body.
TEST(RequestEditor, SectionLabels) {
    struct Case {
        std::string name;
        std::string source;
        std::vector<std::string> labels;
    };
    const std::vector<Case> cases{
        {"a bare request",
         "GET https://a.example/\n",
         {"Params (0)", "Headers (0)", "Body", "Auth", "Source"}},
        {"params, a disabled header and a body",
         "POST https://a.example/?a=1&b&c=\nAccept: */*\n# X-Off: 1\nX-On: 2\n\n{}\n",
         {"Params (3)", "Headers (2)", "Body \u2022", "Auth", "Source"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const app::AppState state = request_tab(c.source, RequestTab::Params);
        EXPECT_EQ(app::ui::request::section_labels(state.tabs[0]), c.labels);
        Harness harness(state);
        fail_test(harness);
        harness.frames(2);
        for (std::size_t i = 0; i < c.labels.size(); ++i) {
            const tk::Probe& label = harness.require("section-" + std::to_string(i));
            EXPECT_EQ(label.text, c.labels[i]);
            // The tab was made with Params open, which is the first section, so the label at index
            // 0 alone is selected.
            EXPECT_EQ(label.selected, i == 0);
        }
    }
}

// The clicks are not dispatched, so Headers stays the open section throughout. Clicking it at
// index 1 must still append its action, like any other section.
TEST(RequestEditor, ClickingASectionSelectsItAlsoWhenSelected) {
    const app::AppState state = request_tab("GET https://a.example/\n", RequestTab::Headers);
    const app::TabId id = state.tabs[0].id;
    Harness harness(state);
    fail_test(harness);
    harness.frames(2);
    // The order has to match the numbering of the section ids, because the loop pairs sections[i]
    // with section-i.
    const std::vector<RequestTab> sections{RequestTab::Params, RequestTab::Headers, RequestTab::Body,
                                           RequestTab::Auth, RequestTab::Source};
    for (std::size_t i = 0; i < sections.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(harness.click("section-" + std::to_string(i)),
                  (std::vector<Action>{action::SetRequestTab{id, sections[i]}}));
    }
}

TEST(RequestEditor, SourceErrorIsMarkedAndShownAboveTheSource) {
    app::AppState state = request_tab("GET https://a.example/\n", RequestTab::Source);
    const app::TabId id = state.tabs[0].id;
    {
        Harness harness(state);
        fail_test(harness);
        harness.frames(2);
        EXPECT_EQ(harness.require("section-4").text, "Source");
        EXPECT_EQ(harness.probe("source-error"), nullptr);
    }
    // A text without a request line goes through the reducer, so the state carries the error the
    // way an edit in the field would leave it. The harness above, with a valid source, showed
    // neither mark nor error.
    dispatch(state, action::SourceEdited{id, "# no request line here\n"});
    Harness harness(state);
    fail_test(harness);
    harness.frames(2);
    EXPECT_EQ(harness.require("section-4").text, "Source \u26A0");
    const tk::Probe& error = harness.require("source-error");
    EXPECT_EQ(error.text, "No request line found");
    EXPECT_EQ(error.colour, tk::palette(false).error);
    EXPECT_LE(error.rect.bottom(), harness.require("source-" + std::to_string(id)).rect.y)
        << "above the source";
    EXPECT_EQ(harness.require("source-note").colour, tk::palette(false).weak);
}

// One edit replaces everything: with all text selected, the typed line becomes the complete
// source. It is sent exactly as typed, without a line break added at its end.
TEST(RequestEditor, SourceEditsSendTheWholeText) {
    const app::AppState state = request_tab("GET https://a.example/\n", RequestTab::Source);
    const app::TabId id = state.tabs[0].id;
    Harness harness(state);
    fail_test(harness);
    harness.frames(2);
    const std::string source = "source-" + std::to_string(id);
    EXPECT_EQ(harness.require(source).text, state.tabs[0].source);
    harness.click(source);
    harness.key(tk::Key::A, tk::ctrl);
    EXPECT_EQ(harness.type("POST https://b.example/"),
              (std::vector<Action>{action::SourceEdited{id, "POST https://b.example/"}}));
}

}  // namespace
}  // namespace tavelin::test_ui
