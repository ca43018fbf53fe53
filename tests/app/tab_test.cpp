/*
 * These tests pin how a tab derives its title, what a freshly built tab holds, and which text its
 * rename prompt offers. Each one builds a tab through Tab::new_ from a request made by the shared
 * test builders and then compares values. Title and prompt are checked with case tables, where the
 * title falls back further than the prompt does.
 */
#include "app/model/tab.hpp"

#include <gtest/gtest.h>

#include "tests/app/test_support.hpp"

namespace tavelin::app {
namespace {

using namespace test;

// Counts units rather than bytes, so a multibyte character can be repeated an exact number of
// times. A count of zero gives an empty string.
std::string repeat(std::string_view unit, std::size_t count) {
    std::string out;
    for (std::size_t i = 0; i < count; ++i) out += unit;
    return out;
}

TEST(TabTitle, NameThenTitleThenUrl) {
    struct Case {
        std::string_view label;
        httpfile::Request request;
        std::string expected;
    };
    const std::string forty = repeat("a", 40);
    // The limit is 40 characters: 40 stay whole, while 41 become the first 40 plus an ellipsis.
    // Forty-one two-byte letters fill 82 bytes yet lose just one character, and 40 four-byte emoji
    // fill 160 bytes and stay uncut.
    const Case cases[] = {
        {"name before title", request("http://x", "login", "Log in"), "login"},
        {"title", request("http://x", std::nullopt, "Log in"), "Log in"},
        {"empty name falls through", request("http://x", "", "Log in"), "Log in"},
        {"url", request("http://x/users"), "http://x/users"},
        {"url trimmed", request(" \t http://x/users \u00a0"), "http://x/users"},
        {"empty url", request(""), "New request"},
        {"blank url", request(" \u3000 "), "New request"},
        {"40 characters", request(forty), forty},
        {"41 characters", request(forty + "b"), forty + "\u2026"},
        {"counted in characters, not bytes", request(repeat("\u00e9", 41)), repeat("\u00e9", 40) + "\u2026"},
        {"40 wide characters", request(repeat("\U0001F600", 40)), repeat("\U0001F600", 40)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(Tab::new_(1, c.request, std::nullopt, "").title(), c.expected);
    }
}

TEST(TabNew, StartsCleanWithItsParamsParsed) {
    const TabOrigin origin{p("/srv/api/x.http"), 2, "login"};
    const Tab tab = Tab::new_(7, request("http://x/?a=1&b"), origin, "GET http://x/?a=1&b\n");
    EXPECT_EQ(tab.id, 7U);
    EXPECT_EQ(tab.saved, tab.request);
    EXPECT_EQ(tab.saved_source, tab.source);
    // A key without an equals sign has no value at all, which differs from an empty one: "b"
    // parses to nullopt.
    EXPECT_EQ(tab.params, (std::vector<params::Param>{{"a", "1"}, {"b", std::nullopt}}));
    EXPECT_EQ(tab.origin, origin);
    EXPECT_EQ(tab.seq, 0U);
    EXPECT_EQ(tab.request_section, RequestTab::Params);
    EXPECT_EQ(tab.response_section, ResponseTab::Body);
    EXPECT_EQ(tab.body_view, BodyView::Pretty);
    EXPECT_EQ(tab.search, TabSearch{});
    EXPECT_FALSE(tab.is_dirty());
    EXPECT_FALSE(tab.orphaned);
}

TEST(TabRenamePrompt, OffersTheCurrentLabel) {
    struct Case {
        httpfile::Request request;
        std::string value;
    };
    // With neither name nor title the prompt starts empty; the URL that title() would show is not
    // offered as text to edit.
    const Case cases[] = {
        {request("http://x", "login", "Log in"), "login"},
        {request("http://x", std::nullopt, "Log in"), "Log in"},
        {request("http://x"), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        const Action expected =
            action::ShowDialog{dialog::Prompt{Prompt{prompt_kind::RenameTab{4}, "Rename request", c.value}}};
        EXPECT_EQ(Tab::new_(4, c.request, std::nullopt, "").rename_prompt(), expected);
    }
}

}  // namespace
}  // namespace tavelin::app
