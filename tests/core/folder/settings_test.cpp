/*
 * Checks folder settings as text and as values, without loading settings from disk: parsing JSON
 * into an authorization mode and the remaining members, writing them back, recognising the path of
 * a settings file, and comparing and displaying headers. Two rules run through the tables. A
 * missing "auth" means inherit while null or a blank string means none, and taking "auth" out
 * moves the last member into its place. The writer tests feed their output back to the parser
 * where the order of members allows a full round trip.
 */
#include "core/folder/settings.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>

#include "tests/core/folder/test_support.hpp"

namespace tavelin::folder {
namespace {

namespace fs = std::filesystem;

// Nothing is opened at this path. The parser gets its text separately, and the path shows up in
// the expected error messages.
const fs::path kPath = "/work/api/.tavelin/folder.json";

// Builds the expected mode for a header. Rows that parse an object expect the name trimmed and the
// value untouched, so " X-API-Key " becomes "X-API-Key" while " k " keeps its blanks.
FolderAuthMode header(std::string_view name, std::string_view value) {
    return folder_auth_mode::Header{AuthHeader::new_(name, value)};
}

TEST(FolderSettingsParse, EveryFormOfAuth) {
    struct Case {
        std::string_view text;
        FolderAuthMode auth;  // when `error` is empty
        // Left empty, it marks a row that must parse; otherwise it is the full message, path
        // included.
        std::string_view error = {};
    };
    // Shared by the rows that are valid JSON but have the wrong form, whether at the top level or
    // inside "auth".
    const std::string shape = "/work/api/.tavelin/folder.json: expected an object";
    // An empty string for "auth" means none, but an object with an empty "value" is still a
    // header. For syntax errors the column counts from 1: in `{"auth": null,}` the comma is
    // character 14, and a lone "{" is reported at column 2, just past its end.
    const Case cases[] = {
        {"", folder_auth_mode::Inherit{}},
        {" \r\n\t\n", folder_auth_mode::Inherit{}},
        {"\xC2\xA0\xE3\x80\x80", folder_auth_mode::Inherit{}},  // Unicode white space only
        {"{}", folder_auth_mode::Inherit{}},
        {R"({"auth": null})", folder_auth_mode::None{}},
        {R"({"auth": ""})", folder_auth_mode::None{}},
        {R"({"auth": "  "})", folder_auth_mode::None{}},
        {R"({"auth": "\u3000\t"})", folder_auth_mode::None{}},
        {R"({"auth": "Bearer {{token}}"})", header("Authorization", "Bearer {{token}}")},
        {R"({"auth": " Bearer x "})", header("Authorization", " Bearer x ")},
        {R"({"auth": {"header": " X-API-Key ", "value": " k "}})", header("X-API-Key", " k ")},
        {R"({"auth": {"value": "", "header": "authorization", "more": 1}})", header("authorization", "")},
        {R"({"auth": {"header": "X-Key", "value": 5}})", {}, shape},
        {R"({"auth": {"header": " ", "value": "k"}})", {}, shape},
        {R"({"auth": {"header": 1, "value": "k"}})", {}, shape},
        {R"({"auth": {"header": "X-Key"}})", {}, shape},
        {R"({"auth": {"value": "k"}})", {}, shape},
        {R"({"auth": {}})", {}, shape},
        {R"({"auth": true})", {}, shape},
        {R"({"auth": false})", {}, shape},
        {R"({"auth": 5})", {}, shape},
        {R"({"auth": ["Bearer x"]})", {}, shape},
        {"[]", {}, shape},
        {R"("Bearer x")", {}, shape},
        {"null", {}, shape},
        {"{", {}, "/work/api/.tavelin/folder.json: EOF while parsing an object at line 1 column 2"},
        {"{\n  \"auth\": nul\n}", {}, "/work/api/.tavelin/folder.json: expected value at line 2 column 11"},
        {"{\"auth\": null,}", {}, "/work/api/.tavelin/folder.json: trailing comma at line 1 column 14"},
        {"\xEF\xBB\xBF{}",
         {},
         "/work/api/.tavelin/folder.json: unexpected byte-order mark at line 1 column 1"},
    };
    for (const Case& c : cases) {
        // PrintToString escapes control characters and stray bytes, so rows made of white space
        // stay readable in the trace.
        SCOPED_TRACE(::testing::PrintToString(std::string(c.text)));
        const auto parsed = FolderSettings::parse(c.text, kPath);
        if (c.error.empty()) {
            ASSERT_TRUE(parsed.has_value()) << parsed.error().message();
            EXPECT_EQ(parsed->auth, c.auth);
            // This holds for the row with "more" too, because that member sits inside the "auth"
            // object and is dropped with it.
            EXPECT_TRUE(parsed->other.empty());
        } else {
            ASSERT_FALSE(parsed.has_value());
            EXPECT_EQ(parsed.error().message(), c.error);
        }
    }
}

// Pins the order that results when "auth" is removed by moving the last member into its slot. From
// a, auth, b, c the c moves to the second place, giving a, c, b. When "auth" is itself last, or is
// absent, the order does not change.
TEST(FolderSettingsParse, TheLastMemberTakesThePlaceOfAuth) {
    struct Case {
        std::string_view text;
        std::string_view other;  // compact
    };
    const Case cases[] = {
        {R"({"a": 1, "auth": null, "b": 2, "c": 3})", R"({"a":1,"c":3,"b":2})"},
        {R"({"auth": null, "a": 1, "b": 2})", R"({"b":2,"a":1})"},
        {R"({"a": 1, "b": 2, "auth": null})", R"({"a":1,"b":2})"},
        {R"({"b": 1, "a": 2})", R"({"b":1,"a":2})"},
        // A repeated key keeps its first place and its last value.
        {R"({"auth": "x", "a": 1, "auth": null, "b": 2})", R"({"b":2,"a":1})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text));
        const auto parsed = FolderSettings::parse(c.text, kPath);
        ASSERT_TRUE(parsed.has_value());
        // Compared as text because the order of the members is what matters here.
        EXPECT_EQ(json::write_compact(json::Value(parsed->other)), c.other);
    }
    // The earlier "x" would give a header, so a result of None shows that the last value of a
    // repeated key wins.
    EXPECT_EQ(FolderSettings::parse(R"({"auth": "x", "a": 1, "auth": null})", kPath)->auth,
              FolderAuthMode(folder_auth_mode::None{}));
}

// A file that cannot be opened yields an empty string without an error, so callers must check for
// that. Binary mode keeps the line ends as stored.
std::string read_fixture(std::string_view name) {
    std::ifstream in(fs::path(TAVELIN_FIXTURES_DIR) / "folder" / name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(FolderSettingsToJson, WritesAuthFirstThenTheOtherMembersInTheirNewOrder) {
    const std::string source = read_fixture("members.json");
    // Must come before parsing: blank text is valid settings, so a missing fixture would otherwise
    // get through the parser.
    ASSERT_FALSE(source.empty());
    const auto parsed = FolderSettings::parse(source, kPath);
    ASSERT_TRUE(parsed.has_value()) << parsed.error().message();
    EXPECT_EQ(parsed->to_json(), read_fixture("members.expected.json"));
}

TEST(FolderSettingsToJson, EachAuthModeAndItsRoundTrip) {
    // "z" goes in before "a" so that output sorted by key would fail the comparison.
    json::Value::object_t other;
    other.emplace("z", "last\n");
    other.emplace("a", 1);
    struct Case {
        FolderSettings settings;
        std::string_view text;
    };
    // Inherit is written by leaving "auth" out and None by writing null, so the two stay distinct
    // when read back. The output ends with a newline, even for an empty object.
    const Case cases[] = {
        {{}, "{}\n"},
        {{folder_auth_mode::None{}, {}}, "{\n  \"auth\": null\n}\n"},
        {{header("Authorization", "Bearer {{token}}"), {}}, "{\n  \"auth\": \"Bearer {{token}}\"\n}\n"},
        {{header("X-API-Key", " k "), {}},
         "{\n  \"auth\": {\n    \"header\": \"X-API-Key\",\n    \"value\": \" k \"\n  }\n}\n"},
        {{folder_auth_mode::Inherit{}, other}, "{\n  \"z\": \"last\\n\",\n  \"a\": 1\n}\n"},
        {{folder_auth_mode::None{}, other}, "{\n  \"auth\": null,\n  \"z\": \"last\\n\",\n  \"a\": 1\n}\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text));
        EXPECT_EQ(c.settings.to_json(), c.text);
        const auto again = FolderSettings::parse(c.text, kPath);
        ASSERT_TRUE(again.has_value());
        // The last member moves into the place of "auth" when read back.
        if (c.settings.other.empty() || std::holds_alternative<folder_auth_mode::Inherit>(c.settings.auth)) {
            // With None and both members the text holds auth, z, a and reads back as a, z, so that
            // row is only checked for parsing. With Inherit there is no "auth" to take out and the
            // order survives.
            EXPECT_EQ(*again, c.settings);
        }
    }
}

// The string form has no room for a name, so the lower-case spelling is lost; reading the text
// back gives "Authorization".
TEST(FolderSettingsToJson, AnAuthorizationHeaderOfAnySpellingIsWrittenAsAString) {
    const FolderSettings settings{header("authorization", "Basic x"), {}};
    EXPECT_EQ(settings.to_json(), "{\n  \"auth\": \"Basic x\"\n}\n");
}

// A member named "auth" among the others must not reach the file. It would turn Inherit into a
// header, or stand as a second "auth" beside the null.
TEST(FolderSettingsToJson, TheAuthFieldAloneDecides) {
    json::Value::object_t other;
    other.emplace("auth", "Bearer stray");
    EXPECT_EQ((FolderSettings{folder_auth_mode::Inherit{}, other}).to_json(), "{}\n");
    EXPECT_EQ((FolderSettings{folder_auth_mode::None{}, other}).to_json(), "{\n  \"auth\": null\n}\n");
}

TEST(FolderSettingsPlace, PathInAndSettingsDirOf) {
    EXPECT_EQ(FolderSettings::path_in("/work/api"), fs::path("/work/api/.tavelin/folder.json"));
    struct Case {
        fs::path path;
        std::optional<fs::path> folder;
    };
    // The match is exact and case-sensitive in both names. A trailing slash fails as well, since
    // such a path has an empty file name. For a settings file directly under "/" the folder is "/"
    // itself.
    const Case cases[] = {
        {"C:/work/api/.tavelin/folder.json", fs::path("C:/work/api")},
        {"/work/api/.tavelin/folder.json", fs::path("/work/api")},
        {"api/.tavelin/folder.json", fs::path("api")},
        {"/.tavelin/folder.json", fs::path("/")},
        {"C:/work/api/.tavelin/Folder.json", std::nullopt},
        {"C:/work/api/.Tavelin/folder.json", std::nullopt},
        {"C:/work/api/tavelin/folder.json", std::nullopt},
        {"C:/work/api/folder.json", std::nullopt},
        {"C:/work/api/.tavelin/folder.json/", std::nullopt},
        {"C:/work/api/.tavelin", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.string());
        EXPECT_EQ(settings_dir_of(c.path), c.folder);
    }
}

TEST(FolderAuthHeader, DisplayAndAuthorizationName) {
    // An authorization header is shown by its value alone, whatever the case of its name; other
    // headers carry their name in front.
    EXPECT_EQ(AuthHeader::new_("authorization", "Bearer x").display(), "Bearer x");
    EXPECT_EQ(AuthHeader::authorization("Basic y").display(), "Basic y");
    EXPECT_EQ(AuthHeader::new_("X-API-Key", "k").display(), "X-API-Key: k");
    EXPECT_EQ(AuthHeader::authorization("v"), AuthHeader::new_("Authorization", "v"));
    EXPECT_TRUE(is_authorization("AUTHORIZATION"));
    // The name is compared without trimming, so one trailing blank is enough to make it different.
    EXPECT_FALSE(is_authorization("Authorization "));
    EXPECT_FALSE(is_authorization("Proxy-Authorization"));
    // The first letter here is an A with two dots, written as two bytes; it must not be taken for
    // a plain A.
    EXPECT_FALSE(is_authorization("\xC3\x84uthorization"));
}

TEST(FolderAuthHeader, SameAsComparesNamesIgnoringCaseAndValuesByWords) {
    struct Case {
        AuthHeader a;
        AuthHeader b;
        bool same;
    };
    // Words are compared in order and with their case, and only the white space around them is
    // free. The literal with the em space is written in two pieces because "b" is a hexadecimal
    // digit and would otherwise be read as part of the escape \x83.
    const Case cases[] = {
        {{"authorization", "Bearer  x"}, {"Authorization", " Bearer\tx\n"}, true},
        {{"X-Key",
          "a\xE2\x80\x83"
          "b"},
         {"x-key", "a b"},
         true},  // an em space is white space
        {{"X-Key", ""}, {"X-Key", "   "}, true},
        {{"Authorization", "Bearer x"}, {"Authorization", "bearer x"}, false},
        {{"Authorization", "Bearer x"}, {"X-Key", "Bearer x"}, false},
        {{"Authorization", "Bearer x"}, {"Authorization", "Bearerx"}, false},
        {{"Authorization", "a b"}, {"Authorization", "b a"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.a.name + ": " + c.a.value + " / " + c.b.name + ": " + c.b.value);
        EXPECT_EQ(AuthHeader::same_as(c.a, c.b), c.same);
        // The same pair the other way round, as the answer must not depend on which header comes
        // first.
        EXPECT_EQ(AuthHeader::same_as(c.b, c.a), c.same);
    }
}

}  // namespace
}  // namespace tavelin::folder
