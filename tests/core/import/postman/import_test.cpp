/*
 * Checks the Postman importer by feeding it JSON text and comparing the results with fixture files
 * or with tables of inputs and expected results. Most tests call `import_`, which gives finished
 * file texts, environment texts and warnings, or an error. Two use `convert_collection` instead,
 * because its requests and environments can be compared as structures; `has_scripts` and `slugify`
 * are also called directly. One test runs a whole sample collection, while the tables pin single
 * rules on small collections assembled from strings. The tests share only a constant fixture path
 * and helper functions, so they can run in any order.
 */
#include "core/import/postman/import.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "core/env/file_names.hpp"
#include "core/httpfile/model.hpp"
#include "core/json/json.hpp"

namespace tavelin::import_::postman {
namespace {

namespace fs = std::filesystem;

// The macro is wrapped in `fs::path` first, so that `/` joins path components instead of being
// applied to a plain string.
const fs::path pet_store = fs::path(TAVELIN_FIXTURES_DIR) / "postman" / "pet-store";

// A file that cannot be opened is reported as a failure but still gives an empty string. EXPECT is
// needed here: ASSERT returns from the function without a value, which only a void function
// allows.
std::string read(const fs::path& path) {
    // Binary mode keeps line endings as stored, so the comparisons with imported text are byte for
    // byte on every platform.
    std::ifstream in(path, std::ios::binary);
    EXPECT_TRUE(in.good()) << path;
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// `getline` drops the newline, and a newline at the end of the file adds no empty last element. A
// carriage return would stay in the line, because the file is read in binary mode. A file that
// cannot be opened gives an empty vector.
std::vector<std::string> lines_of(const fs::path& path) {
    std::vector<std::string> lines;
    std::ifstream in(path, std::ios::binary);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

std::vector<std::string> pet_store_environments() {
    std::vector<std::string> texts;
    // The order is part of the test input: environments are written in the order of their exports,
    // and for a repeated variable in one environment the later export's value is kept.
    for (const char* name :
         {"env-staging.json", "env-production.json", "env-staging-again.json", "env-unnamed.json"})
        texts.push_back(read(pet_store / name));
    return texts;
}

// The fixture folder holds the collection, the environment exports and, under out/,
// exactly what the import writes; files.txt gives the order of the request files
// and warnings.txt the warnings, one a line.
TEST(PostmanImport, PetStoreGivesTheExactFilesEnvironmentsAndWarnings) {
    const auto imported = import_(read(pet_store / "collection.json"), pet_store_environments());
    ASSERT_TRUE(imported.has_value()) << imported.error().message();

    const fs::path out = pet_store / "out";
    std::vector<std::string> paths;
    for (const ImportedFile& file : imported->files) {
        // `generic_string` uses forward slashes on every platform, which is how files.txt spells
        // the paths.
        paths.push_back(file.path.generic_string());
        SCOPED_TRACE(paths.back());
        EXPECT_EQ(file.text, read(out / file.path));
    }
    // Compared as a sequence, so a change in the order of the files fails even when their contents
    // are right.
    EXPECT_EQ(paths, lines_of(pet_store / "files.txt"));
    // Stops the test here if there is no text, since the next line dereferences the optional.
    ASSERT_TRUE(imported->public_env.has_value());
    EXPECT_EQ(*imported->public_env, read(out / env::public_file_name));
    ASSERT_TRUE(imported->private_env.has_value());
    EXPECT_EQ(*imported->private_env, read(out / env::private_file_name));
    EXPECT_EQ(imported->warnings, lines_of(pet_store / "warnings.txt"));

    // Nothing in out/ that the import does not write.
    std::set<std::string> expected(paths.begin(), paths.end());
    // The two environment files are returned apart from `files`, so their names have to be added
    // by hand.
    expected.insert(std::string(env::public_file_name));
    expected.insert(std::string(env::private_file_name));
    std::set<std::string> present;
    // The walk also visits directories, which the import does not list, so only regular files are
    // kept. Its order is unspecified, hence the sets. Paths are made relative to out/ to match
    // those of the import.
    for (const auto& entry : fs::recursive_directory_iterator(out)) {
        if (entry.is_regular_file()) present.insert(entry.path().lexically_relative(out).generic_string());
    }
    EXPECT_EQ(present, expected);
}

// Goes from converted requests to text with `write_file`, then back through the request file
// parser. This catches output that looks right in a fixture but would be read as something else,
// such as a body line taken for a separator.
TEST(PostmanImport, PetStoreRequestFilesParseBackToTheSameRequests) {
    const auto converted = convert_collection(read(pet_store / "collection.json"));
    ASSERT_TRUE(converted.has_value());
    for (const ConvertedFile& file : converted->files) {
        SCOPED_TRACE(file.path.generic_string());
        const httpfile::HttpFile parsed = httpfile::HttpFile::from_text(write_file(file.requests));
        // The counts must agree before the loop uses one index for both sides; a request split in
        // two or merged with its neighbour stops the test here.
        ASSERT_EQ(parsed.request_count(), file.requests.size());
        for (std::size_t i = 0; i < file.requests.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_TRUE(parsed.request(i)->same_content(file.requests[i]));
        }
    }
}

TEST(PostmanImport, ErrorsAreValuesWithFixedMessages) {
    const struct {
        std::string_view collection;
        std::vector<std::string> environments;
        std::string_view message;
    } cases[] = {
        {"", {}, "invalid JSON: EOF while parsing a value at line 1 column 1"},
        {"{\"info\": {},\n \"item\": [,]}", {}, "invalid JSON: expected value at line 2 column 11"},
        {"[]", {}, "not a Postman v2 collection (missing `info` or `item`)"},
        {R"({"item": []})", {}, "not a Postman v2 collection (missing `info` or `item`)"},
        {R"({"info": {}, "item": {}})", {}, "not a Postman v2 collection (missing `info` or `item`)"},
        {R"({"info": null})", {}, "not a Postman v2 collection (missing `info` or `item`)"},
        // An export that is not JSON fails the import even though the collection converted.
        {R"({"info": {}, "item": [{"request": "u"}]})",
         {R"({"name": "a"})", "{"},
         "invalid JSON: EOF while parsing an object at line 1 column 2"},
        // The collection is read first.
        {"[]", {"{"}, "not a Postman v2 collection (missing `info` or `item`)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.collection));
        const auto imported = import_(c.collection, c.environments);
        // Must stop on success, because there is no error to take the message from.
        ASSERT_FALSE(imported.has_value());
        EXPECT_EQ(imported.error().message(), c.message);
    }
}

std::vector<std::string> paths_of(const PostmanImport& imported) {
    std::vector<std::string> paths;
    for (const ImportedFile& file : imported.files) paths.push_back(file.path.generic_string());
    return paths;
}

// Names come from anywhere; whatever they say, each becomes one harmless component.
TEST(PostmanImport, NamesNeverLeaveTheOutputFolder) {
    // A folder's slug names both its directory and the file inside: `"../../etc/passwd"` becomes
    // `etc-passwd` and so `etc-passwd/etc-passwd.http`. For `target` only the directory gets a
    // suffix, giving `target-2/target.http`; `targets` is a different name and stays as it is.
    const struct {
        std::string_view folder;  // a JSON string
        std::string_view path;
    } cases[] = {
        {R"("..")", "untitled/untitled.http"},
        {R"("../../etc/passwd")", "etc-passwd/etc-passwd.http"},
        {R"("/abs")", "abs/abs.http"},
        {R"("C:\\Windows\\System32")", "c-windows-system32/c-windows-system32.http"},
        {R"("\\\\server\\share")", "server-share/server-share.http"},
        {R"("a\u0000b")", "a-b/a-b.http"},
        {R"(".git")", "git/git.http"},
        {R"("~")", "untitled/untitled.http"},
        {R"("node_modules")", "node-modules/node-modules.http"},
        {R"("CON")", "con/con.http"},
        {R"("  \t\n ")", "untitled/untitled.http"},
        {R"("Caf\u00e9 \u00dcn\u00efcode \u0130")",
         "caf\u00e9-\u00fcn\u00efcode-i\u0307/caf\u00e9-\u00fcn\u00efcode-i\u0307.http"},
        // A collection scan never enters "target": its requests would not show.
        {R"("Target")", "target-2/target.http"},
        {R"("TARGET!")", "target-2/target.http"},
        {R"("targets")", "targets/targets.http"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.folder));
        // The collection and the request carry awkward names too, yet neither may show up in the
        // result: the request sits in the folder, so the folder's name alone decides the path.
        const std::string collection = std::string(R"({"info": {"name": "/.."}, "item": [{"name": )") +
                                       std::string(c.folder) +
                                       R"(, "item": [{"name": "..", "request": "u"}]}]})";
        const auto imported = import_(collection);
        ASSERT_TRUE(imported.has_value()) << imported.error().message();
        EXPECT_EQ(paths_of(*imported), std::vector<std::string>{std::string(c.path)});
    }
}

// Both pieces must be JSON text already; nothing is quoted or checked. That lets a case pass an
// `info` that is a string instead of an object.
std::string collection_with(std::string_view info, std::string_view items) {
    return "{\"info\": " + std::string(info) + ", \"item\": " + std::string(items) + "}";
}

TEST(PostmanImport, FileNamesAndOrder) {
    // An empty name counts as a name and gives `untitled`, while a missing or non-string one falls
    // back to `collection`. Numbering is per directory: folders "A", "a" and "A!" all become `a`,
    // so their files are `a.http`, `a-2.http` and `a-3.http` in one directory. A later folder "A
    // 2" still gets `a-2/a-2.http`, since `a/a-2.http` lies elsewhere.
    const struct {
        std::string_view what;
        std::string_view info;
        std::string_view items;
        std::vector<std::string> paths;
    } cases[] = {
        {"named after the collection",
         R"({"name": "Pet Store 2.0!"})",
         R"([{"request": "u"}])",
         {"pet-store-2-0.http"}},
        {"an empty name", R"({"name": ""})", R"([{"request": "u"}])", {"untitled.http"}},
        {"no name", R"({"name": 5})", R"([{"request": "u"}])", {"collection.http"}},
        {"info not an object", R"("Pet Store")", R"([{"request": "u"}])", {"collection.http"}},
        {"no requests",
         R"({})",
         R"([{"name": "F", "item": [{"name": "G", "item": []}]}, {"name": "x"}, 1])",
         {}},
        {"folders of one slug share a directory",
         R"({})",
         R"([{"name": "A", "item": [{"request": "u"}]}, {"name": "a", "item": [{"request": "u"}]},)"
         R"( {"name": "A!", "item": [{"request": "u"}]}])",
         {"a/a.http", "a/a-2.http", "a/a-3.http"}},
        {"a folder's file after those of its sub-folders, the top level last",
         R"({"name": "C"})",
         R"([{"request": "u"}, {"name": "F", "item": [{"request": "u"}, {"name": "G", "item": [{"request": "u"}]}]},)"
         R"( {"name": "H", "item": [{"request": "u"}]}])",
         {"f/g/g.http", "f/f.http", "h/h.http", "c.http"}},
        {"a numbered name that a later folder would have had",
         R"({})",
         R"([{"name": "A", "item": [{"request": "u"}]}, {"name": "A", "item": [{"request": "u"}]},)"
         R"( {"name": "A 2", "item": [{"request": "u"}]}])",
         {"a/a.http", "a/a-2.http", "a-2/a-2.http"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.what));
        const auto imported = import_(collection_with(c.info, c.items));
        ASSERT_TRUE(imported.has_value()) << imported.error().message();
        EXPECT_EQ(paths_of(*imported), c.paths);
    }
}

TEST(PostmanImport, EnvironmentsFiles) {
    // No value means that no file is to be written, which differs from a file with an empty
    // environment. Values that are not strings are stored as their compact JSON text, so 1.5
    // becomes `"1.5"`. Only the exact type `secret` moves a variable to the private file; `Secret`
    // stays public. Entries lacking a string key or a value are dropped.
    const struct {
        std::string_view what;
        std::string_view variables;
        std::vector<std::string> exports;
        std::optional<std::string> public_env;
        std::optional<std::string> private_env;
    } cases[] = {
        {"nothing", "[]", {}, std::nullopt, std::nullopt},
        {"variables that are all malformed",
         R"([{"value": 1}, {"key": 2, "value": 1}, {"key": "k"}, "x"])",
         {},
         std::nullopt,
         std::nullopt},
        {"collection variables only",
         R"([{"key": "n", "value": 1.5}, {"key": "o", "value": {"a": [1]}}])",
         {},
         "{\n  \"$shared\": {\n    \"n\": \"1.5\",\n    \"o\": \"{\\\"a\\\":[1]}\"\n  }\n}\n",
         std::nullopt},
        {"exports without a name share \"imported\"",
         "null",
         {R"({"values": [{"key": "a", "value": "1"}]})", R"([1, 2])",
          R"({"name": 3, "values": [{"key": "a", "value": "2"}]})"},
         "{\n  \"imported\": {\n    \"a\": \"2\"\n  }\n}\n",
         std::nullopt},
        {"an empty name is a name",
         "[]",
         {R"({"name": "", "values": {}})"},
         "{\n  \"\": {}\n}\n",
         std::nullopt},
        {"only secrets: the public file still lists the environment",
         "[]",
         {R"({"name": "Prod", "values": [{"key": "t", "value": "x", "type": "secret"}, {"key": "u", "enabled": false}]})"},
         "{\n  \"Prod\": {}\n}\n",
         "{\n  \"Prod\": {\n    \"t\": \"x\"\n  }\n}\n"},
        {"\"$shared\" first, then the exports in order",
         R"([{"key": "v", "value": "s"}])",
         {R"({"name": "B"})", R"({"name": "A", "values": [{"key": "v", "value": "a", "type": "Secret"}]})"},
         "{\n  \"$shared\": {\n    \"v\": \"s\"\n  },\n  \"B\": {},\n  \"A\": {\n    \"v\": \"a\"\n  }\n}\n",
         std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.what));
        const std::string collection =
            R"({"info": {}, "item": [], "variable": )" + std::string(c.variables) + "}";
        const auto imported = import_(collection, c.exports);
        ASSERT_TRUE(imported.has_value()) << imported.error().message();
        // The collections have no items, so environment texts must come out without any request
        // file.
        EXPECT_TRUE(imported->files.empty());
        EXPECT_EQ(imported->public_env, c.public_env);
        EXPECT_EQ(imported->private_env, c.private_env);
        // Malformed variables and exports are passed over silently.
        EXPECT_TRUE(imported->warnings.empty());
    }
}

TEST(PostmanImport, ScriptsGiveWarnings) {
    // A script counts when `exec` is a string, or an array with a string, that has more than
    // whitespace; U+3000 is whitespace here. Nested arrays, a bare string as script and an `event`
    // that is not an array do not count. The `js` delimiter is needed because `x()"` contains the
    // sequence that would end a plain raw string.
    const struct {
        std::string_view event;
        bool scripts;
    } cases[] = {
        {R"js([{"script": {"exec": "x()"}}])js", true},
        {R"js([{"script": {"exec": ["", "x()"]}}])js", true},
        {R"js([{"script": {"exec": [" \t", ""]}}, {"script": {"exec": "\u3000"}}])js", false},
        {R"js([{"script": {"exec": [["x()"]]}}])js", false},
        {R"js([{"script": "x()"}, {"exec": "x()"}, 1])js", false},
        {R"js([])js", false},
        {R"js({"script": {"exec": "x()"}})js", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.event));
        const json::Value item = json::parse(R"({"event": )" + std::string(c.event) + "}").value();
        EXPECT_EQ(has_scripts(item), c.scripts);
    }
    // Each place quotes its display path, in the order met.
    const auto imported = import_(
        R"({"info": {"name": "C"}, "event": [{"script": {"exec": "a"}}], "item": [{"event": [{"script": {"exec": "b"}}],)"
        R"( "item": [{"name": "R", "event": [{"script": {"exec": "c"}}], "request": "u"}]}]})");
    ASSERT_TRUE(imported.has_value());
    // A folder without a name is shown as "Untitled", also inside the path of its request. The
    // extra parentheses keep the macro from splitting the list at its commas.
    EXPECT_EQ(imported->warnings, (std::vector<std::string>{"Skipped collection-level scripts in \"C\"",
                                                            "Skipped scripts on folder \"C/Untitled\"",
                                                            "Skipped scripts on request \"C/Untitled/R\""}));
}

TEST(PostmanImport, ARepeatedVariableNameKeepsItsFirstPlaceAndTakesTheLastValue) {
    // Enough names that variables are found through an index; `set_var`, which the import
    // must agree with, is the reference. Every fifth value of the export is a secret.
    std::string variables;
    std::string values;
    env::EnvFile public_file;
    env::EnvFile private_file;
    for (int round = 0; round < 2; ++round) {
        for (int i = 0; i < 40; ++i) {
            // The second round runs backwards, so a name's place from the first round differs from
            // the place of its last value. For example, v0 is set first to 0 and at the very end
            // to 139.
            const std::string name = "v" + std::to_string(round == 0 ? i : 39 - i);
            const std::string value = std::to_string(round * 100 + i);
            // Depends on the position, not the name, so a variable can change files between
            // rounds. v0 is secret in round 0 and public in round 1, which leaves 0 in the private
            // file and 139 in the public one: setting it in one file must not remove it from the
            // other.
            const bool secret = i % 5 == 0;
            // The value is a bare JSON number here but a quoted string in the export below; both
            // must end up as the same text that `set_var` is given.
            variables += std::string(variables.empty() ? "" : ",") + R"({"key":")" + name + R"(","value":)" +
                         value + "}";
            values += std::string(values.empty() ? "" : ",") + R"({"key":")" + name + R"(","value":")" +
                      value + R"(","type":")" + (secret ? "secret" : "default") + R"("})";
            // Collection variables go to the shared environment of the public file whatever
            // `secret` says; the flag applies to the export alone.
            public_file.environment_mut(env::shared_env_name).set_var(name, value);
            (secret ? private_file : public_file).environment_mut("dev").set_var(name, value);
        }
    }
    const std::string exported[] = {R"({"name":"dev","values":[)" + values + "]}"};
    const auto converted =
        convert_collection(R"({"info":{},"item":[],"variable":[)" + variables + "]}", exported);
    ASSERT_TRUE(converted.has_value()) << converted.error().message();
    // Compares the environment structures themselves, so the layout of the written JSON plays no
    // part.
    EXPECT_EQ(converted->public_env, public_file);
    EXPECT_EQ(converted->private_env, private_file);
}

TEST(PostmanImport, Slugify) {
    // Runs of other characters become one hyphen, with none left at either end. Lowercasing covers
    // more than ASCII: U+2167 becomes U+2177, U+0130 becomes two code points, and a capital sigma
    // at the end of a word gives U+03C3, not the final form. An invalid UTF-8 byte separates like
    // punctuation. That literal is split in two because the `b` would otherwise be read as part of
    // the hex escape.
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"Pet Store 2.0!", "pet-store-2-0"},
        {"  --Hello__World--  ", "hello-world"},
        {"", "untitled"},
        {"!!!", "untitled"},
        {"ALLCAPS", "allcaps"},
        {"\u00c9t\u00e9 \u2167 \u00bd", "\u00e9t\u00e9-\u2177-\u00bd"},
        {"\u0130", "i\u0307"},
        {"\u039f\u0394\u039f\u03a3", "\u03bf\u03b4\u03bf\u03c3"},
        {"\u65e5\u672c\u8a9e\u306e\u540d\u524d", "\u65e5\u672c\u8a9e\u306e\u540d\u524d"},
        {"a\xff"
         "b",
         "a-b"},
        {"a\u00a0b\u200bc", "a-b-c"},
    };
    for (const auto& [name, slug] : cases) {
        SCOPED_TRACE(std::string(name));
        EXPECT_EQ(slugify(name), slug);
    }
}

}  // namespace
}  // namespace tavelin::import_::postman
