/*
 * Checks how environment files become EnvFile values and which error and message come out when
 * they cannot. Environments::load reads the public file and then the private one from a folder,
 * stopping at the first error; EnvFile::load reads a single named file, and EnvFile::parse works
 * on text plus a path that its errors carry. Tests about files on disk fill a TempFolder before
 * loading, while tests about parsing alone pass text directly.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <string_view>

#include <sys/stat.h>

#include "core/env/environments.hpp"
#include "core/env/file_names.hpp"
#include "tests/core/env/test_support.hpp"

namespace tavelin::env {
namespace {

namespace fs = std::filesystem;

// Expected form of a variable that was a JSON string: its text is the whole value, so original
// stays empty.
EnvVar var(std::string name, std::string value) {
    return {std::move(name), std::move(value), std::nullopt};
}
// Expected form of any other JSON value, which keeps its parsed form beside its text: 8080 gives
// "8080", null gives an empty text and an array its compact JSON.
EnvVar var(std::string name, std::string value, json::Value original) {
    return {std::move(name), std::move(value), std::move(original)};
}

TEST(EnvLoad, MissingAndBlankFilesAreEmpty) {
    const char* const blanks[] = {"", " \t\r\n", "\n\n",
                                  "\xC2\xA0\xE2\x80\xA8\xE3\x80\x80"};  // NBSP, LS, ideographic
    {
        TempFolder folder;
        const auto envs = Environments::load(folder.path());
        ASSERT_TRUE(envs.has_value()) << envs.error().message();
        EXPECT_EQ(*envs, Environments{});
        EXPECT_TRUE(envs->names().empty());
        // A lookup with nothing loaded finds nothing, even for a selected environment that does
        // not exist.
        EXPECT_FALSE(envs->context("dev").lookup_scopes("host").has_value());
    }
    // A JSON parser alone would reject these texts for ending before any value; here they mean a
    // file without environments.
    for (const char* blank : blanks) {
        SCOPED_TRACE(::testing::PrintToString(std::string(blank)));
        TempFolder folder;
        folder.write(public_file_name, blank);
        folder.write(private_file_name, blank);
        const auto envs = Environments::load(folder.path());
        ASSERT_TRUE(envs.has_value()) << envs.error().message();
        EXPECT_EQ(*envs, Environments{});
    }
    // A folder that does not exist holds no files either.
    const auto envs = Environments::load(fs::temp_directory_path() / "tavelin-env-test-no-such-folder");
    ASSERT_TRUE(envs.has_value()) << envs.error().message();
    EXPECT_EQ(*envs, Environments{});
}

TEST(EnvLoad, ReadsBothFilesInFileOrder) {
    TempFolder folder;
    folder.write(
        public_file_name,
        R"({"dev": {"host": "a", "port": 8080, "tls": false}, "$shared": {"v": null, "list": [1, 2]}})");
    folder.write(private_file_name, "{\r\n\t\"prod\": {\"token\": \"s3cr\\u00e9t\"}\r\n}\r\n");
    const auto envs = Environments::load(folder.path());
    ASSERT_TRUE(envs.has_value()) << envs.error().message();
    // Order matters in this comparison, and "$shared" is kept as an ordinary entry. The list shows
    // that the text is written anew, since "[1, 2]" loses its blank.
    const EnvFile expected_public{{
        {"dev", {var("host", "a"), var("port", "8080", 8080), var("tls", "false", false)}},
        {"$shared", {var("v", "", nullptr), var("list", "[1,2]", json::Value::array({1, 2}))}},
    }};
    const EnvFile expected_private{{{"prod", {var("token", "s3cr\xC3\xA9t")}}}};
    EXPECT_EQ(envs->public_, expected_public);
    EXPECT_EQ(envs->private_, expected_private);
}

TEST(EnvLoad, RepeatedKeysKeepTheirFirstPlaceAndTheirLastValue) {
    const EnvFile file =
        parsed(R"({"dev": {"a": "1", "b": "2", "a": "3"}, "prod": {}, "dev": {"c": "4", "c": "5"}})");
    // The second "dev" replaces the first as a whole, so a and b are gone, yet it keeps its place
    // ahead of "prod". Inside it the later "c" wins.
    const EnvFile expected{{{"dev", {var("c", "5")}}, {"prod", {}}}};
    EXPECT_EQ(file, expected);
    EXPECT_EQ(parsed(R"({"dev": {"a": "1", "b": "2", "a": "3"}})"),
              (EnvFile{{{"dev", {var("a", "3"), var("b", "2")}}}}));
}

TEST(EnvLoad, ErrorMessagesBeginWithThePath) {
    struct Case {
        std::string_view text;
        std::string_view after_path;
    };
    // Columns count from 1 and point at the offending character: in the two trailing-comma rows
    // that is the comma itself, at 20 and 16. At the end of the input the column is one past the
    // last character, so eight characters give 9. Errors of shape or encoding have no position.
    const Case cases[] = {
        {"\xEF\xBB\xBF{}", ": unexpected byte-order mark at line 1 column 1"},
        {"\xEF\xBB\xBF", ": unexpected byte-order mark at line 1 column 1"},  // a BOM is not white space
        {"{\n  \"dev\": {\"a\": \"b\"},\n}\n", ": trailing comma at line 2 column 20"},
        {R"({"dev": {"a": 1,}})", ": trailing comma at line 1 column 16"},
        {"{} x", ": trailing characters at line 1 column 4"},
        {"{dev: {}}", ": key must be a string at line 1 column 2"},
        {"{\"dev\": ", ": EOF while parsing an object at line 1 column 9"},
        {"[1, 2]", ": expected an object of environments"},
        {"\"dev\"", ": expected an object of environments"},
        {"null", ": expected an object of environments"},
        {R"({"dev": {"a": "b"}, "prod": 5})", ": expected an object of environments"},
        {R"({"dev": []})", ": expected an object of environments"},
        {"{\"dev\": {\"a\": \"\xFF\"}}", ": not valid UTF-8"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(std::string(c.text)));
        TempFolder folder;
        folder.write(public_file_name, c.text);
        const auto envs = Environments::load(folder.path());
        ASSERT_FALSE(envs.has_value());
        const fs::path path = folder.path() / public_file_name;
        // The error carries the full path of the file, not just the folder that was passed to
        // load.
        EXPECT_EQ(envs.error().path(), path);
        EXPECT_EQ(envs.error().message(), path.string() + std::string(c.after_path));
    }
}

TEST(EnvLoad, ErrorKindsCarryTheirCause) {
    const auto json_error = EnvFile::parse("{,}", "x/http-client.env.json");
    ASSERT_FALSE(json_error.has_value());
    // get_if gives null when the error is of another kind, so the ASSERT below has to come before
    // the pointer is used.
    const auto* json_kind = std::get_if<env_error::Json>(&json_error.error().kind);
    ASSERT_NE(json_kind, nullptr);
    EXPECT_EQ(json_kind->source.kind, json::ErrorKind::KeyMustBeString);
    EXPECT_EQ(json_error.error().message(),
              "x/http-client.env.json: key must be a string at line 1 column 2");

    const auto shape_error = EnvFile::parse("[]", "x/http-client.env.json");
    ASSERT_FALSE(shape_error.has_value());
    // A Shape error is compared whole; the path is all that is given to build it.
    EXPECT_EQ(shape_error.error(), (EnvError{env_error::Shape{"x/http-client.env.json"}}));
}

TEST(EnvLoad, AFileThatCannotBeReadIsAReadError) {
    TempFolder folder;
    // A folder in place of the file makes reading fail for every user, whereas a file without read
    // permission would still open for root.
    fs::create_directory(folder.path() / private_file_name);
    const auto envs = Environments::load(folder.path());
    ASSERT_FALSE(envs.has_value());
    ASSERT_TRUE(std::holds_alternative<env_error::Read>(envs.error().kind));
    // A folder keeps the system's own error text, unlike the device and the FIFO in the next test,
    // which are reported as not regular files.
    EXPECT_EQ(envs.error().message(), (folder.path() / private_file_name).string() + ": Is a directory");
}

TEST(EnvLoad, OnlyRegularFilesAreRead) {
    // A cloned collection could hold a link to a device or a FIFO under the file's
    // name; reading it could block or never end.
    TempFolder folder;
    fs::create_symlink("/dev/null", folder.path() / public_file_name);
    // Opening a FIFO for reading normally waits for a writer, and there is none here, so a loader
    // that simply opened it would hang the test.
    ASSERT_EQ(::mkfifo((folder.path() / private_file_name).c_str(), 0600), 0);
    for (const std::string_view name : {public_file_name, private_file_name}) {
        SCOPED_TRACE(std::string(name));
        const auto file = EnvFile::load(folder.path(), name);
        ASSERT_FALSE(file.has_value());
        EXPECT_EQ(file.error().message(), (folder.path() / name).string() + ": not a regular file");
    }
    // A link to a real file is fine; a dangling one is a missing file.
    folder.write("real.json", R"({"dev": {}})");
    // The relative target is resolved from the folder that holds the link, so both names lie in
    // the temporary folder.
    fs::create_symlink("real.json", folder.path() / "linked.json");
    fs::create_symlink("gone.json", folder.path() / "dangling.json");
    EXPECT_EQ(EnvFile::load(folder.path(), "linked.json"), (EnvFile{{{"dev", {}}}}));
    EXPECT_EQ(EnvFile::load(folder.path(), "dangling.json"), EnvFile{});
}

TEST(EnvLoad, ThePublicFilesErrorWinsAndThePrivateFileIsNotRead) {
    TempFolder folder;
    folder.write(public_file_name, "[]");
    // Reading this would give a Read error, so getting the Shape error of the public file shows
    // that the public one is reported first.
    fs::create_directory(folder.path() / private_file_name);
    const auto envs = Environments::load(folder.path());
    ASSERT_FALSE(envs.has_value());
    EXPECT_EQ(envs.error(), (EnvError{env_error::Shape{folder.path() / public_file_name}}));

    folder.write(public_file_name, R"({"dev": {}})");
    // The folder has to go before a file can be written under the same name; remove is enough
    // because it is empty.
    fs::remove(folder.path() / private_file_name);
    folder.write(private_file_name, R"({"dev": 1})");
    const auto private_fails = Environments::load(folder.path());
    ASSERT_FALSE(private_fails.has_value());
    EXPECT_EQ(private_fails.error(), (EnvError{env_error::Shape{folder.path() / private_file_name}}));
}

TEST(EnvLoad, PathsThatAreNotUtf8AreShownLossily) {
    // The byte E9 on its own is not valid UTF-8. The message shows U+FFFD in its place, as the
    // bytes EF BF BD, so it remains valid text.
    const fs::path path = fs::path("caf\xE9") / public_file_name;
    const auto error = EnvFile::parse("[]", path);
    ASSERT_FALSE(error.has_value());
    EXPECT_EQ(error.error().path(), path);  // the bytes themselves stay intact
    EXPECT_EQ(error.error().message(),
              "caf\xEF\xBF\xBD/http-client.env.json: expected an object of environments");
}

}  // namespace
}  // namespace tavelin::env
