// "Format" re-indents a JSON body without changing a byte of its tokens.

#include "app/ui/request/json_format.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/json/json.hpp"

namespace tavelin::test_ui {
namespace {

using app::ui::request::format_json;

TEST(JsonFormat, ReindentsAndKeepsEveryToken) {
    struct Case {
        std::string name;
        std::string text;
        std::string formatted;
    };
    // The expected texts show that tokens are copied and not written anew from parsed values: 1.50
    // keeps its zero, and the 23-digit number keeps digits that a double would lose. Brackets,
    // commas and colons inside a string must not start a new line or change the indent.
    const std::vector<Case> cases{
        {"member order", R"({"b":1,"a":2})", "{\n  \"b\": 1,\n  \"a\": 2\n}"},
        {"numbers as written", R"([1.50,1e5,-0,12345678901234567890123,1E+2])",
         "[\n  1.50,\n  1e5,\n  -0,\n  12345678901234567890123,\n  1E+2\n]"},
        {"a repeated key stays twice", R"({"k":1,"k":2})", "{\n  \"k\": 1,\n  \"k\": 2\n}"},
        {"escapes and punctuation inside strings", R"({"s\"{[,:":"\u00e9\/\\","t":"a, b: {c}"})",
         "{\n  \"s\\\"{[,:\": \"\\u00e9\\/\\\\\",\n  \"t\": \"a, b: {c}\"\n}"},
        {"empty containers", R"({"o":{ },"a":[  ],"n":[{}]})",
         "{\n  \"o\": {},\n  \"a\": [],\n  \"n\": [\n    {}\n  ]\n}"},
        {"nested, from a pretty text with CRLF",
         "{\r\n    \"a\": [true, false,null] ,\r\n \"b\": {\"c\": \"d\"}\r\n}\r\n",
         "{\n  \"a\": [\n    true,\n    false,\n    null\n  ],\n  \"b\": {\n    \"c\": \"d\"\n  }\n}"},
        {"a scalar", "  \"x\"  ", "\"x\""},
        {"already formatted", "{\n  \"a\": 1\n}", "{\n  \"a\": 1\n}"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto formatted = format_json(c.text);
        ASSERT_TRUE(formatted.has_value()) << formatted.error();
        EXPECT_EQ(*formatted, c.formatted);
        // Formatting twice changes nothing more.
        EXPECT_EQ(format_json(*formatted).value_or("?"), c.formatted);
    }
}

TEST(JsonFormat, InvalidTextGivesTheReadersMessage) {
    // Among these are a trailing comma, two values in a row, a byte order mark before a valid
    // object, and 1E400, which is beyond the largest double of about 1.8e308. Formatting accepts
    // no more than the reader does.
    const std::vector<std::string> texts{"",     "{", "{\"a\":1,}", "not json", "[1] [2]", "\xEF\xBB\xBF{}",
                                         "1E400"};
    for (const std::string& text : texts) {
        SCOPED_TRACE(text);
        const auto formatted = format_json(text);
        ASSERT_FALSE(formatted.has_value());
        const auto parsed = json::parse(text);
        ASSERT_FALSE(parsed.has_value());
        // The reader's message is fetched by parsing the same text, so only the prefix is fixed
        // here and the reader may change its wording without breaking this test.
        EXPECT_EQ(formatted.error(), "Not valid JSON: " + parsed.error().message());
    }
}

}  // namespace
}  // namespace tavelin::test_ui
