/*
 * Checks the climb from a start folder to its parents in search of the nearest folder whose
 * settings decide on authorization. A table row describes a small tree of settings files, marker
 * files and folders; the test builds it on disk, runs the search from the row's start folder and
 * compares the outcome with one of three expectations: nothing to inherit, a deciding folder with
 * or without a header, or an error from a given folder. Expected errors are obtained by loading
 * that folder's settings directly. A second test covers a stop marker that is a symbolic link
 * without a target.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <variant>
#include <vector>

#include "core/folder/find_folder_auth.hpp"
#include "tests/core/folder/test_support.hpp"

namespace tavelin::folder {

// GoogleTest finds PrintTo through argument-dependent lookup, so this has to stand in the
// namespace of InheritedAuth. Inside the unnamed namespace below it would be ignored and failures
// would lose this form.
inline void PrintTo(const InheritedAuth& auth, std::ostream* os) {
    *os << auth.folder << " with ";
    if (auth.header) {
        PrintTo(*auth.header, os);
    } else {
        *os << "no header";
    }
}

namespace {

namespace fs = std::filesystem;

// A search that succeeds and finds no decision, which is different from a folder that decides for
// no header.
struct Nothing {};
// With an empty `header` the folder itself asked for no authorization, and that ends the search
// just as a header does.
struct Found {
    std::string folder;  // relative to the tree
    std::optional<AuthHeader> header;
};
struct Fails {
    std::string folder;  // whose settings file is the error
};

struct Case {
    const char* what;
    std::vector<std::pair<std::string, std::string>> settings;  // folder and its folder.json text
    std::vector<std::string> files;                             // relative paths of empty regular files
    std::vector<std::string> folders;                           // relative paths of folders
    std::string start;
    std::variant<Nothing, Found, Fails> expected;
};

// The empty case is needed because joining a path with "" adds a trailing separator, and "/tmp/x/"
// does not compare equal to "/tmp/x".
fs::path at(const TempTree& tree, const std::string& relative) {
    return relative.empty() ? tree.root() : tree.root() / relative;
}

// For the tree's root the name must stay relative. A leading "/" would make it absolute, and
// joining it to the root would then replace the root and write outside the tree.
std::string in(const std::string& folder, const char* name) {
    return folder.empty() ? name : folder + "/" + name;
}

// The placeholder is expected back as written, since the search does not resolve variables.
const AuthHeader bearer = AuthHeader::authorization("Bearer {{token}}");

TEST(FindFolderAuth, TheNearestFolderThatDecidesUpToTheFirstStopMarker) {
    const std::string header = R"({"auth": "Bearer {{token}}"})";
    const std::string null = R"({"auth": null})";
    const std::string broken = R"({"auth": )";
    // In the row with a marker one level up, "a/b" holds nothing, so the climb goes on to "a". Its
    // settings say null, and they are read before its .git folder stops the climb, so the result
    // is "a" without a header and the header in the root is not reached.
    const std::vector<Case> cases = {
        {"no settings anywhere", {}, {}, {}, "a/b", Nothing{}},
        {"a header in the start folder", {{"a/b", header}}, {}, {}, "a/b", Found{"a/b", bearer}},
        {"a header of another name two folders up",
         {{"", R"({"auth": {"header": " X-API-Key ", "value": "{{key}}"}})"}},
         {},
         {},
         "a/b",
         Found{"", AuthHeader::new_("X-API-Key", "{{key}}")}},
        {"null in the start folder beats the parent's header",
         {{"a/b", null}, {"a", header}},
         {},
         {},
         "a/b",
         Found{"a/b", std::nullopt}},
        {"a blank string asks for none too",
         {{"a/b", R"({"auth": "  "})"}},
         {},
         {},
         "a/b",
         Found{"a/b", std::nullopt}},
        {"settings without auth inherit",
         {{"a/b", R"({"other": 1})"}, {"a", header}},
         {},
         {},
         "a/b",
         Found{"a", bearer}},
        {"an empty settings file inherits", {{"a/b", ""}, {"a", header}}, {}, {}, "a/b", Found{"a", bearer}},
        {"a .git folder stops the climb", {{"a", header}}, {}, {"a/b/.git"}, "a/b", Nothing{}},
        {"a .git file stops the climb", {{"a", header}}, {"a/b/.git"}, {}, "a/b", Nothing{}},
        {"the marker's own folder still decides",
         {{"a/b", header}, {"a", null}},
         {},
         {"a/b/.git"},
         "a/b",
         Found{"a/b", bearer}},
        {"a marker one level up, after its settings",
         {{"a", null}, {"", header}},
         {},
         {"a/.git"},
         "a/b",
         Found{"a", std::nullopt}},
        {"a public environments file stops the climb",
         {{"a", header}},
         {"a/b/http-client.env.json"},
         {},
         "a/b",
         Nothing{}},
        {"a private environments file stops the climb",
         {{"a", header}},
         {"a/b/http-client.private.env.json"},
         {},
         "a/b",
         Nothing{}},
        {"a folder named like the environments file does not stop it",
         {{"a", header}},
         {},
         {"a/b/http-client.env.json"},
         "a/b",
         Found{"a", bearer}},
        {"a broken settings file on the way is the error",
         {{"a", broken}, {"", header}},
         {},
         {},
         "a/b",
         Fails{"a"}},
        {"a settings file of the wrong shape is the error",
         {{"a/b", R"({"auth": true})"}},
         {},
         {},
         "a/b",
         Fails{"a/b"}},
        {"a broken settings file in the start folder is read before its marker stops",
         {{"a/b", broken}},
         {},
         {"a/b/.git"},
         "a/b",
         Fails{"a/b"}},
        {"a broken settings file above a marker does no harm",
         {{"a", broken}},
         {},
         {"a/b/.git"},
         "a/b",
         Nothing{}},
        {"a broken settings file above the deciding folder is never read",
         {{"a/b", header}, {"a", broken}},
         {},
         {},
         "a/b",
         Found{"a/b", bearer}},
    };
    // A new tree for each row keeps one row's markers and settings from stopping or deciding the
    // next row's climb.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const TempTree tree;
        // Made first, because rows without settings or markers would otherwise have no start
        // folder on disk.
        tree.folder(c.start);
        for (const auto& [folder, text] : c.settings) tree.write(in(folder, ".tavelin/folder.json"), text);
        for (const auto& file : c.files) tree.write(file, "");
        for (const auto& folder : c.folders) tree.folder(folder);

        const auto result = find_folder_auth(at(tree, c.start));
        // Failure rows end with `continue`, so the code below may rely on a result with a value.
        if (const auto* fails = std::get_if<Fails>(&c.expected)) {
            ASSERT_FALSE(result.has_value());
            // Loading the folder by itself gives the error to expect, which shows that the climb
            // passes it on unchanged.
            const auto direct = FolderSettings::load(at(tree, fails->folder));
            ASSERT_FALSE(direct.has_value());
            EXPECT_EQ(result.error(), direct.error());
            // The message must begin with the path of the settings file at fault, which may lie
            // above the start folder.
            EXPECT_TRUE(result.error().message().starts_with(
                FolderSettings::path_in(at(tree, fails->folder)).string() + ": "))
                << result.error().message();
            continue;
        }
        ASSERT_TRUE(result.has_value()) << result.error().message();
        if (const auto* found = std::get_if<Found>(&c.expected)) {
            // The folder is compared as a path, so it must come back spelled as `at` builds it,
            // with no trailing separator.
            EXPECT_EQ(*result, std::optional(InheritedAuth{at(tree, found->folder), found->header}));
        } else {
            EXPECT_EQ(*result, std::nullopt);
        }
    }
}

TEST(FindFolderAuth, ADanglingGitLinkIsAMarkerToo) {
    const TempTree tree;
    tree.write("a/.tavelin/folder.json", R"({"auth": "Bearer {{token}}"})");
    // The target does not exist. A check that follows links, as std::filesystem::exists does,
    // would report nothing here, the climb would go on to "a" and its token would be inherited.
    tree.link("a/b/.git", tree.root() / "missing");
    const auto result = find_folder_auth(tree.root() / "a/b");
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(*result, std::nullopt);
}

}  // namespace
}  // namespace tavelin::folder
