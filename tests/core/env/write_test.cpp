/*
 * Pins down how environment files turn into variables and back into JSON text. Each variable holds
 * its value as text and, when the JSON was not a string, the original JSON value beside it; the
 * writer chooses between the two. The tests follow that path from reading, through edits with
 * environment_mut and set_var, to the exact bytes of to_json, including repeated names.
 */
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "core/env/environments.hpp"
#include "tests/core/env/test_support.hpp"

namespace tavelin::env {
namespace {

TEST(EnvWrite, AFileReadAndWrittenBackIsByteIdentical) {
    // Escapes, "/", non-ASCII, every number kind, true/false/null, nested and empty
    // containers, an empty environment.
    const auto file = EnvFile::load(TAVELIN_FIXTURES_DIR "/env", "roundtrip.env.json");
    ASSERT_TRUE(file.has_value()) << file.error().message();
    EXPECT_EQ(file->to_json(), read_fixture("roundtrip.env.json"));
}

TEST(EnvWrite, ValueTextOfEachJsonValue) {
    struct Case {
        std::string_view json;
        std::string_view value;
        // False only for JSON strings, whose text already says everything; null needs the
        // original, since its text "" is also that of an empty string.
        bool has_original;
    };
    const Case cases[] = {
        {R"("text")", "text", false},
        {R"("")", "", false},
        {"null", "", true},
        {"true", "true", true},
        {"false", "false", true},
        {"42", "42", true},
        {"-7", "-7", true},
        {"18446744073709551615", "18446744073709551615", true},
        {"-9223372036854775808", "-9223372036854775808", true},
        {"18446744073709551616", "1.8446744073709552e19", true},  // past 64 bits: a double
        {"1e3", "1000.0", true},
        {"0.50", "0.5", true},
        {"1.5", "1.5", true},
        {"[1, 2]", "[1,2]", true},
        {R"({ "a" : [true, null], "b": "x\"y\/\u00e9\u0001" })",
         "{\"a\":[true,null],\"b\":\"x\\\"y/\xC3\xA9\\u0001\"}", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.json));
        const auto value = json::parse(c.json);
        ASSERT_TRUE(value.has_value()) << value.error().message();
        const EnvVar var = EnvVar::from_json("v", *value);
        EXPECT_EQ(var.name, "v");
        EXPECT_EQ(var.value, c.value);
        EXPECT_EQ(var.original.has_value(), c.has_original);
        if (c.has_original) {
            // The original is the parsed value itself, so 1e3 is kept as a double and its text
            // becomes "1000.0", not the spelling in the file.
            EXPECT_EQ(*var.original, *value);
        }
    }
}

TEST(EnvWrite, OneEnvironmentWithOneStringIsFiveLines) {
    EnvFile file;
    file.environment_mut("dev").set_var("host", "a");
    EXPECT_EQ(file.to_json(), "{\n  \"dev\": {\n    \"host\": \"a\"\n  }\n}\n");
    EXPECT_EQ(EnvFile{}.to_json(), "{}\n");
}

// For numbers, booleans and null the writer uses the original only while the text still equals the
// original's text: 42 edited to "42" stays a number, edited to "43" it becomes the string "43".
// Arrays and objects are written from the original whatever the text says, so [1, 2] edited to
// "[3]" still gives 1 and 2.
TEST(EnvWrite, AnEditedValueKeepsItsTypeOnlyWhileItsTextIsUnchanged) {
    struct Case {
        std::string_view read;                 // the variable's JSON in the file
        std::optional<std::string_view> edit;  // the new value text, if any
        std::string_view written;              // the variable's JSON written back
    };
    const Case cases[] = {
        {"42", std::nullopt, "42"},
        {"42", "43", "\"43\""},
        {"42", "42", "42"},
        {"1e3", std::nullopt, "1000.0"},
        {"1e3", "1e3", "\"1e3\""},  // the text of 1e3 is "1000.0"
        {"1.5", "1.50", "\"1.50\""},
        {"null", std::nullopt, "null"},
        {"null", "", "null"},
        {"null", "x", "\"x\""},
        {"true", "true", "true"},
        {"true", "yes", "\"yes\""},
        {"false", "true", "\"true\""},  // the text of the string, not the boolean
        {"\"a\"", "b", "\"b\""},
        {"\"7\"", "7", "\"7\""},  // a string stays a string
        {"[1, 2]", std::nullopt, "[\n      1,\n      2\n    ]"},
        {"[1, 2]", "[3]", "[\n      1,\n      2\n    ]"},
        {"{\"k\": {}}", "changed", "{\n      \"k\": {}\n    }"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.read) + " edited to " + std::string(c.edit.value_or("(unchanged)")));
        EnvFile file = parsed("{\"e\": {\"v\": " + std::string(c.read) + "}}");
        // Without an edit set_var is not called at all, which is a different case from setting the
        // same text again.
        if (c.edit) file.environment_mut("e").set_var("v", std::string(*c.edit));
        // Nested containers are indented by their depth in the whole file, hence the six spaces
        // before array elements in the expected text.
        EXPECT_EQ(file.to_json(), "{\n  \"e\": {\n    \"v\": " + std::string(c.written) + "\n  }\n}\n");
    }
}

TEST(EnvWrite, EditsFindTheFirstOfANameOrAppend) {
    EnvFile file{{
        {"dev", {{"n", "1", 1}, {"s", "x", std::nullopt}, {"n", "2", 2}}},
        {"dev", {{"other", "o", std::nullopt}}},
    }};
    Environment& dev = file.environment_mut("dev");
    // Comparing addresses proves that the first "dev" itself is returned, not a copy or the second
    // one.
    EXPECT_EQ(&dev, &file.envs[0]);
    // Only the first "n" changes, and its original 1 stays beside the new text "9"; the writer
    // needs it to see that the text differs.
    dev.set_var("n", "9");
    dev.set_var("new", "v");
    const std::vector<EnvVar> expected{
        {"n", "9", 1}, {"s", "x", std::nullopt}, {"n", "2", 2}, {"new", "v", std::nullopt}};
    EXPECT_EQ(file.envs[0].vars, expected);

    file.environment_mut("prod");
    ASSERT_EQ(file.envs.size(), 3U);
    EXPECT_EQ(file.envs[2], (Environment{"prod", {}}));
}

// A repeated name keeps the position of its first member and takes the content of the last.
// Variables a=1, b=2, a=3 are written as a=3, b=2. Environments are replaced whole and not merged,
// so the second "dev" leaves only "c" and drops "a" and "b".
TEST(EnvWrite, ALaterNameReplacesTheMemberInItsPlace) {
    const EnvFile file{{
        {"dev", {{"a", "1", std::nullopt}, {"b", "2", std::nullopt}, {"a", "3", std::nullopt}}},
        {"prod", {}},
        {"dev", {{"c", "4", std::nullopt}}},
    }};
    EXPECT_EQ(file.to_json(), "{\n  \"dev\": {\n    \"c\": \"4\"\n  },\n  \"prod\": {}\n}\n");
    const EnvFile vars{
        {{"dev", {{"a", "1", std::nullopt}, {"b", "2", std::nullopt}, {"a", "3", std::nullopt}}}}};
    EXPECT_EQ(vars.to_json(), "{\n  \"dev\": {\n    \"a\": \"3\",\n    \"b\": \"2\"\n  }\n}\n");
}

}  // namespace
}  // namespace tavelin::env
