/*
 * Feeds short JSON texts to parse and checks either the exact error message or the value that
 * comes back. Refused texts sit in a table beside their message, which ends in a line and column
 * counted from 1. Accepted texts are mostly written out again with write_compact, so one string
 * comparison covers member order, repeated keys and number spelling. The last test probes the
 * nesting limit, both the default and one given as parse's second argument.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "core/json/json.hpp"

namespace tavelin::json {
namespace {

using namespace std::string_literals;

TEST(JsonReader, RejectsWithDescriptionAndPosition) {
    struct Case {
        // An owning string, because two rows hold a NUL byte: the s suffix keeps the literal's
        // full length, while a plain literal would be cut at the NUL.
        std::string text;
        std::string message;
    };
    // Running out of input is reported one column past the last character: "[1," has three
    // characters and fails at column 4. A bad token is reported where it begins, so "[tru]" and
    // "[1e400]" both give column 2.
    const Case cases[] = {
        {"", "EOF while parsing a value at line 1 column 1"},
        {"  \n ", "EOF while parsing a value at line 2 column 2"},
        {"\xEF\xBB\xBF{}", "unexpected byte-order mark at line 1 column 1"},
        {"[1,", "EOF while parsing a list at line 1 column 4"},
        {"{\"a\":", "EOF while parsing an object at line 1 column 6"},
        {"{\"a\": \"b", "EOF while parsing a string at line 1 column 9"},
        // A trailing comma is reported where the comma stands, not at the bracket.
        {"[1,]", "trailing comma at line 1 column 3"},
        {"{\n  \"a\": 1,\n}\n", "trailing comma at line 2 column 9"},
        {"[,]", "expected value at line 1 column 2"},
        {"{\"a\":}", "expected value at line 1 column 6"},
        {"[tru]", "expected value at line 1 column 2"},
        {"'a'", "expected value at line 1 column 1"},
        {"{\"a\" 1}", "expected ':' at line 1 column 6"},
        {"[1 2]", "expected ',' or ']' at line 1 column 4"},
        {"{\"a\": 1 \"b\": 2}", "expected ',' or '}' at line 1 column 9"},
        {"{1: 2}", "key must be a string at line 1 column 2"},
        {"{a: 2}", "key must be a string at line 1 column 2"},
        // Nothing but blank, tab, line feed and carriage return may follow the value.
        {"{} x", "trailing characters at line 1 column 4"},
        {"{}\n\"s\"", "trailing characters at line 2 column 1"},
        {"1 2", "trailing characters at line 1 column 3"},
        {"01", "trailing characters at line 1 column 2"},
        {"{}\u00A0", "trailing characters at line 1 column 3"},
        {"{}\0"s, "trailing characters at line 1 column 3"},
        {"[1,\0]"s, "expected value at line 1 column 4"},
        {"// note\n{}", "comments are not allowed at line 1 column 1"},
        {"[1, /* two */ 2]", "comments are not allowed at line 1 column 5"},
        {"{} // done", "comments are not allowed at line 1 column 4"},
        {"[1.]", "invalid number at line 1 column 2"},
        {"-", "invalid number at line 1 column 1"},
        {"[+1]", "expected value at line 1 column 2"},
        {"[1e400]", "number out of range at line 1 column 2"},
        {"\"a\\x\"", "invalid escape at line 1 column 4"},
        {"\"\\u12g4\"", "invalid unicode escape at line 1 column 6"},
        {"\"\\udc00\"", "invalid unicode escape at line 1 column 7"},
        {"\"a\tb\"", "control character in string at line 1 column 3"},
        {"\"\xC3\"", "invalid UTF-8 in string at line 1 column 3"},
        // Columns count characters: "é" is two bytes but one column.
        {"[\"\xC3\xA9\", x]", "expected value at line 1 column 7"},
        {"{\r\n  \"k\": [1,\r\n   2,,\r\n]}", "expected value at line 3 column 6"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.text));
        const auto result = parse(c.text);
        // Has to be fatal, since error() may only be read when there is no value. It leaves the
        // whole test, so rows after a failing one are not run.
        ASSERT_FALSE(result.has_value()) << write_compact(*result);
        EXPECT_EQ(result.error().message(), c.message);
    }
}

TEST(JsonReader, AcceptsBlanksAroundTheValue) {
    const auto result = parse(" \t\r\n{\"a\" :\n[ 1 , 2 ] }\r\n\t ");
    ASSERT_TRUE(result.has_value()) << result.error().message();
    EXPECT_EQ(write_compact(*result), R"({"a":[1,2]})");
}

TEST(JsonReader, KeepsMemberOrderAndARepeatedKeyTakesItsFirstPlaceAndLastValue) {
    // The outer z is met first with 1 and last with an object: it stays ahead of a but holds the
    // object. The same happens one level down, where y keeps its place before b and ends as [3].
    const auto result = parse(R"({"z": 1, "a": {"y": 1, "b": 2, "y": [3]}, "m": 2, "z": {"last": true}})");
    ASSERT_TRUE(result.has_value()) << result.error().message();
    EXPECT_EQ(write_compact(*result), R"({"z":{"last":true},"a":{"y":[3],"b":2},"m":2})");
}

TEST(JsonReader, IntegersThatFitSixtyFourBitsStayIntegers) {
    // Elements 1 and 2 are the largest unsigned and the smallest signed 64-bit integers; elements
    // 3 and 4 lie one step beyond and become doubles. 1.0 and 1e2 are whole numbers, but their
    // spelling makes them doubles too.
    const auto result = parse(
        "[0, 18446744073709551615, -9223372036854775808, 18446744073709551616, -9223372036854775809, 1.0, "
        "1e2]");
    ASSERT_TRUE(result.has_value()) << result.error().message();
    const Value& v = *result;
    EXPECT_TRUE(v[0].is_number_unsigned());
    EXPECT_EQ(v[1].get<std::uint64_t>(), UINT64_MAX);
    EXPECT_TRUE(v[1].is_number_unsigned());
    EXPECT_EQ(v[2].get<std::int64_t>(), INT64_MIN);
    EXPECT_TRUE(v[2].is_number_integer() && !v[2].is_number_unsigned());
    for (int i = 3; i < 7; ++i) EXPECT_TRUE(v[i].is_number_float()) << i;
    // Element 4 rounds to the same magnitude as element 2, so only the exponent form in the output
    // shows that it is a double.
    EXPECT_EQ(write_compact(v),
              "[0,18446744073709551615,-9223372036854775808,1.8446744073709552e19,"
              "-9.223372036854776e18,1.0,100.0]");
}

TEST(JsonReader, DepthLimitIsAnErrorNotARecursion) {
    auto nested = [](std::size_t depth, std::string_view open, std::string_view close) {
        std::string s;
        for (std::size_t i = 0; i < depth; ++i) s += open;
        for (std::size_t i = 0; i < depth; ++i) s += close;
        return s;
    };
    EXPECT_TRUE(parse(nested(default_max_depth, "[", "]")).has_value());

    std::string objects;  // objects count as levels too
    // The count 127 is written out and has to agree with default_max_depth. The column expected
    // below rests on it as well: 1 + 126 * 5 + 1 = 632.
    for (int i = 0; i < 127; ++i) objects += "{\"k\":";
    objects += "1";
    for (int i = 0; i < 127; ++i) objects += "}";
    EXPECT_TRUE(parse(objects).has_value());
    // The 128th container is the last "{", after "[" and 126 times {"k": (five characters).
    EXPECT_EQ(parse("[" + objects + "]").error().message(), "nesting too deep at line 1 column 632");

    const auto too_deep = parse(nested(default_max_depth + 1, "[", "]"));
    ASSERT_FALSE(too_deep.has_value());
    EXPECT_EQ(too_deep.error().message(), "nesting too deep at line 1 column 128");

    // Far past the limit, unterminated: must stop at the limit, not walk the stack.
    EXPECT_EQ(parse(std::string(100000, '[')).error().message(), "nesting too deep at line 1 column 128");

    // An earlier fault wins over depth that comes later.
    EXPECT_EQ(parse("[1 x" + std::string(200, '[')).error().message(),
              "expected ',' or ']' at line 1 column 4");

    // With a limit of 1 the outer list is allowed and the second bracket, at column 2, is refused.
    // A limit of 0 still admits a bare number, because only containers count as levels.
    EXPECT_EQ(parse("[[1]]", 1).error().message(), "nesting too deep at line 1 column 2");
    EXPECT_EQ(parse("1", 0).value(), Value(1));
    EXPECT_FALSE(parse("[]", 0).has_value());
}

}  // namespace
}  // namespace tavelin::json
