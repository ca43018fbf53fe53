/*
 * Checks the text that write_pretty and write_compact produce, against fixture files and against
 * small tables. Most tests begin with parse, so a failure can come from the reader as well as the
 * writer. The string and double tables build a Value directly, compare the written text, and then
 * parse that text to show that nothing was lost on the way.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>
#include <string_view>

#include "core/json/json.hpp"

namespace tavelin::json {
namespace {

std::string read_fixture(std::string_view name) {
    // Binary mode keeps line endings as they are stored. The comparisons are byte for byte, and a
    // text-mode read on Windows would turn CRLF into LF.
    std::ifstream in(std::string(TAVELIN_FIXTURES_DIR) + "/json/" + std::string(name), std::ios::binary);
    // Cannot be an ASSERT, which needs a function returning void. A file that fails to open is
    // recorded here and the function goes on to return an empty string.
    EXPECT_TRUE(in) << name;
    std::ostringstream content;
    content << in.rdbuf();
    return std::move(content).str();
}

TEST(JsonWriter, GoldenPrettyFileReadsAndWritesBackByteForByte) {
    const std::string golden = read_fixture("sample.json");
    const auto value = parse(golden);
    ASSERT_TRUE(value.has_value()) << value.error().message();
    // The writer ends without a line feed while the fixture files end with one, so it is added
    // before comparing.
    EXPECT_EQ(write_pretty(*value) + "\n", golden);
    EXPECT_EQ(write_compact(*value) + "\n", read_fixture("sample-compact.json"));
}

TEST(JsonWriter, OtherSpellingsOfTheSameValueComeOutInTheGoldenForms) {
    // Other escapes, number spellings, CRLF, tabs and a repeated key.
    const auto value = parse(read_fixture("sample-source.json"));
    ASSERT_TRUE(value.has_value()) << value.error().message();
    EXPECT_EQ(write_pretty(*value) + "\n", read_fixture("sample.json"));
    EXPECT_EQ(write_compact(*value) + "\n", read_fixture("sample-compact.json"));
}

TEST(JsonWriter, PrettyAndCompactLayout) {
    struct Case {
        std::string_view source;
        std::string_view pretty;
        std::string_view compact;
    };
    // Pretty output indents by two spaces per level and puts each member on its own line, but an
    // empty object or list stays closed on one line at any depth, as {} and [] do inside the last
    // row.
    const Case cases[] = {
        {"{}", "{}", "{}"},
        {"[]", "[]", "[]"},
        {"\"s\"", "\"s\"", "\"s\""},
        {R"({"b":1,"a":[]})", "{\n  \"b\": 1,\n  \"a\": []\n}", R"({"b":1,"a":[]})"},
        {R"({"dev":{"host":"a"}})", "{\n  \"dev\": {\n    \"host\": \"a\"\n  }\n}",
         R"({"dev":{"host":"a"}})"},
        {"[[1,{}],[[]],{\"k\":[null]}]",
         "[\n  [\n    1,\n    {}\n  ],\n  [\n    []\n  ],\n  {\n    \"k\": [\n      null\n    ]\n  }\n]",
         "[[1,{}],[[]],{\"k\":[null]}]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.source));
        const auto value = parse(c.source);
        ASSERT_TRUE(value.has_value()) << value.error().message();
        EXPECT_EQ(write_pretty(*value), c.pretty);
        EXPECT_EQ(write_compact(*value), c.compact);
    }
}

TEST(JsonWriter, StringEscapes) {
    struct Case {
        std::string text;
        std::string_view written;
    };
    const Case cases[] = {
        {"\"\\", R"("\"\\")"},
        {"\b\t\n\f\r", R"("\b\t\n\f\r")"},
        {std::string("\0\x01\x0b\x1a\x1f", 5), R"("\u0000\u0001\u000b\u001a\u001f")"},
        {"\x7f /", "\"\x7f /\""},
        {"\xC3\xA9\xE6\x97\xA5\xF0\x9F\x98\x80\xE2\x80\xA8",
         "\"\xC3\xA9\xE6\x97\xA5\xF0\x9F\x98\x80\xE2\x80\xA8\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.text));
        EXPECT_EQ(write_compact(Value(c.text)), c.written);
        EXPECT_EQ(write_pretty(Value(c.text)), c.written);
        EXPECT_EQ(parse(c.written).value(), Value(c.text));
    }
}

TEST(JsonWriter, DoublesInShortestFormWithPointZeroWhenIntegral) {
    struct Case {
        double value;
        std::string_view written;
    };
    // The rows on both sides of each switch matter: 1e-5 is written as 0.00001 but 1e-6 keeps its
    // exponent, and 1e15 is written in full with ".0" but 1e16 is not.
    const Case cases[] = {
        {1e3, "1000.0"},
        {1.5, "1.5"},
        {0.5, "0.5"},
        {0.1, "0.1"},
        {-2.0, "-2.0"},
        {0.0, "0.0"},
        {-0.0, "-0.0"},
        {1.0 / 3, "0.3333333333333333"},
        {1e-5, "0.00001"},
        {1e-6, "1e-6"},
        {2.5e-7, "2.5e-7"},
        {1e15, "1000000000000000.0"},
        {1e16, "1e16"},
        {1.2345e16, "1.2345e16"},
        {1e300, "1e300"},
        {-1e-300, "-1e-300"},
        {5e-324, "5e-324"},
        {std::numeric_limits<double>::max(), "1.7976931348623157e308"},
        {std::numeric_limits<double>::quiet_NaN(), "null"},
        {std::numeric_limits<double>::infinity(), "null"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.written);
        EXPECT_EQ(write_compact(Value(c.value)), c.written);
        // NaN and infinity are written as null, which has no number to read back.
        if (!std::isfinite(c.value)) continue;
        // What is written reads back as the same double, never as an integer.
        const auto back = parse(c.written);
        ASSERT_TRUE(back.has_value()) << back.error().message();
        EXPECT_TRUE(back->is_number_float());
        const double d = back->get<double>();
        EXPECT_EQ(d, c.value);
        // Needed beside the comparison above, because -0.0 == 0.0 holds and a lost minus sign
        // would go unnoticed.
        EXPECT_EQ(std::signbit(d), std::signbit(c.value));
    }
}

}  // namespace
}  // namespace tavelin::json
