#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>

#include "core/json/json.hpp"

namespace tavelin::json {
namespace {

using namespace std::string_literals;

std::string read_fixture(std::string_view name) {
    std::ifstream in(std::string(TAVELIN_FIXTURES_DIR) + "/json/" + std::string(name), std::ios::binary);
    EXPECT_TRUE(in) << name;
    std::ostringstream content;
    content << in.rdbuf();
    return std::move(content).str();
}

TEST(JsonPrettyPrint, NumbersComeOutExactlyAsTheTextSpellsThem) {
    const std::string_view numbers[] = {
        "123456789012345678901234567890",  // past 64 bits: a double would round it
        "-123456789012345678901234567890",
        "0.1234567890123456789",  // more digits than a double holds
        "-0",
        "-0.0",
        "1E400",  // past the largest double
        "-1e400",
        "1e-400",  // below the smallest
        "1.0e-5",
        "1e3",
        "5E+2",
        "0.10",
        "18446744073709551616",
        "-9223372036854775809",
        "18446744073709551615",
        "-9223372036854775808",
        "0",
        "42",
    };
    for (const std::string_view number : numbers) {
        SCOPED_TRACE(number);
        const std::string n(number);
        EXPECT_EQ(pretty_print(n), n);
        EXPECT_EQ(pretty_print(" [" + n + "," + n + "]\n"), "[\n  " + n + ",\n  " + n + "\n]");
        EXPECT_EQ(pretty_print("{\"n\":" + n + ",\"m\":{\"k\":" + n + "}}"),
                  "{\n  \"n\": " + n + ",\n  \"m\": {\n    \"k\": " + n + "\n  }\n}");
    }
}

TEST(JsonPrettyPrint, GoldenSourceKeepsItsNumbersAndTakesTheWritersLayout) {
    // Other escapes, number spellings, CRLF, tabs and a repeated key: everything but the
    // numbers comes out as the value writer has it.
    EXPECT_EQ(pretty_print(read_fixture("sample-source.json")).value_or("(not JSON)") + "\n",
              read_fixture("sample-source-pretty.json"));
    const std::string golden = read_fixture("sample.json");
    EXPECT_EQ(pretty_print(golden).value_or("(not JSON)") + "\n", golden);
}

TEST(JsonPrettyPrint, AgreesWithTheValueWriterWhereNumbersAreAlreadyInItsForm) {
    const std::string texts[] = {
        "{}",
        "[]",
        "\"s\"",
        "true",
        "null",
        R"({"b":1,"a":[]})",
        R"({"dev":{"host":"a"}})",
        "[[1,{}],[[]],{\"k\":[null,false]}]",
        // A repeated key keeps its first place and takes its last value, also when the
        // value it replaces is a container and the object is large enough to be indexed.
        R"({"z": 1, "a": {"y": 1, "b": 2, "y": [3]}, "m": 2, "z": {"last": true}})",
        R"({"a":{"":{"%":[3]}},"a":{"b":2}})",
        R"(["\"\\\/\b\f\n\r\t\u0000\u001f\u007f\u00e9\ud83d\ude00/", "\u2028"])",
        "[-1, 2.5, 1e300, 0.5]",
    };
    for (const std::string& text : texts) {
        SCOPED_TRACE(text);
        const auto value = parse(text);
        ASSERT_TRUE(value.has_value()) << value.error().message();
        EXPECT_EQ(pretty_print(text), write_pretty(*value));
    }
}

TEST(JsonPrettyPrint, RepeatedKeysInLargeObjectsKeepFirstPlaceAndLastValue) {
    // Sizes on both sides of the point where members are found through an index.
    for (const int members : {3, 15, 16, 17, 40, 2000}) {
        SCOPED_TRACE(members);
        // Every key named twice; the second time, the first and the last get new values.
        const auto again = [&](int i) { return i == 0 ? -1 : i == members - 1 ? -2 : i; };
        std::string text = "{";
        std::string expected = "{";
        for (int i = 0; i < members; ++i) {
            const std::string key = "\"k" + std::to_string(i) + "\"";
            text += key + ":" + std::to_string(i) + ",";
            expected += "\n  " + key + ": " + std::to_string(again(i)) + ",";
        }
        for (int i = 0; i < members; ++i)
            text += "\"k" + std::to_string(i) + "\":" + std::to_string(again(i)) + ",";
        text += "\"new\":0}";
        expected += "\n  \"new\": 0\n}";
        EXPECT_EQ(pretty_print(text), expected);
        // The value reader takes the same rule through its own index.
        const auto value = parse(text);
        ASSERT_TRUE(value.has_value());
        EXPECT_EQ(write_pretty(*value), expected);
    }
}

TEST(JsonPrettyPrint, RefusesWhatTheReaderRefuses) {
    const std::string texts[] = {
        "",
        " \n",
        "\xEF\xBB\xBF{}",
        "[1,",
        "[1,]",
        "{\"a\":1,}",
        "[,]",
        "{,}",
        "{\"a\":}",
        "{\"a\" 1}",
        "{\"a\":1 \"b\":2}",
        "[1 2]",
        "{1:2}",
        "{a:2}",
        "'a'",
        "[tru]",
        "nul",
        "truex",
        "{} x",
        "1 2",
        "01",
        "-01",
        "{}\0"s,
        "[1,\0]"s,
        "\"a\0\""s,
        "// note\n{}",
        "{} // done",
        "[1.]",
        "[.5]",
        "-",
        "[+1]",
        "[1e]",
        "[1e+]",
        "[0x10]",
        "\"a\\x\"",
        "\"\\u12g4\"",
        "\"\\u12\"",
        "\"\\udc00\"",
        "\"\\ud800\"",
        "\"\\ud800x\"",
        "\"\\ud800\\u0041\"",
        "\"a\tb\"",
        "\"\xC3\"",
        "\"\xC0\x80\"",          // overlong
        "\"\xE0\x80\x80\"",      // overlong
        "\"\xED\xA0\x80\"",      // a surrogate in UTF-8
        "\"\xF4\x90\x80\x80\"",  // past U+10FFFF
        "\"\xF5\x80\x80\x80\"",
        "\"\x80\"",
        "\"abc",
        "\"abc\\",
        "{\"a\"",
        "{\"a\":1",
        std::string(128, '[') + std::string(128, ']'),
        std::string(100'000, '['),
    };
    for (const std::string& text : texts) {
        SCOPED_TRACE(::testing::PrintToString(text.substr(0, 40)));
        EXPECT_FALSE(parse(text).has_value());
        EXPECT_EQ(pretty_print(text), std::nullopt);
    }
}

TEST(JsonPrettyPrint, TakesTheDeepestNestingTheReaderTakes) {
    std::string objects;
    for (int i = 0; i < 127; ++i) objects += "{\"k\":";
    objects += "-0";
    for (int i = 0; i < 127; ++i) objects += "}";
    const std::optional<std::string> pretty = pretty_print(objects);
    ASSERT_TRUE(pretty.has_value());
    EXPECT_NE(pretty->find(std::string(2 * 127, ' ') + "\"k\": -0\n"), std::string::npos);
    EXPECT_EQ(pretty_print("[" + objects + "]"), std::nullopt);
}

}  // namespace
}  // namespace tavelin::json
