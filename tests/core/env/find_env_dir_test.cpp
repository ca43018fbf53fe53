/*
 * Checks that find_env_dir climbs from a start folder towards the root and returns the nearest
 * folder holding a public or private environments file. Each case describes a small tree, which
 * make builds on disk in a temporary folder, and the answer is compared as a path. Since the climb
 * does not stop at the temporary tree, expect_none_above first checks the folders above it.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "core/env/find_env_dir.hpp"
#include "tests/core/folder/test_support.hpp"

namespace tavelin::env {
namespace {

namespace fs = std::filesystem;
using folder::TempTree;

// The climb goes up to the root, so a stray environments file above the temporary
// folder would answer for every tree; the cases assume there is none.
void expect_none_above(const fs::path& root) {
    // Begins at the parent, because the tree's own root belongs to the case and may hold such a
    // file.
    for (fs::path p = root.parent_path(); !p.empty(); p = p.parent_path()) {
        EXPECT_FALSE(fs::exists(p / "http-client.env.json") || fs::exists(p / "http-client.private.env.json"))
            << "an environments file in " << p << " answers for every test tree";
        // The root directory is its own parent, so the path never becomes empty there and the loop
        // would not end without this.
        if (p == p.parent_path()) break;
    }
}

// The things a folder can hold in these cases. Only regular files, directly or through a link,
// make a folder count.
enum class Entry {
    PublicFile,
    PrivateFile,
    PublicFolder,
    GitFolder,
    PublicLinkToFile,
    PublicDanglingLink,
    PublicFifo
};

struct Case {
    const char* what;
    std::vector<std::pair<std::string, Entry>> entries;  // folder (relative to the tree) and what it holds
    const char* start;                                   // relative to the tree
    // An empty string means the root of the tree, whereas nullopt means that no folder is found.
    std::optional<std::string> expected;                 // relative to the tree
};

// Appending an empty string would add a trailing separator, and std::filesystem compares such a
// path as different from the root.
fs::path at(const TempTree& tree, const std::string& relative) {
    return relative.empty() ? tree.root() : tree.root() / relative;
}

// An empty folder name puts the entry straight into the root of the tree.
void make(const TempTree& tree, const std::string& folder, Entry entry) {
    const std::string in = folder.empty() ? "" : folder + "/";
    switch (entry) {
        case Entry::PublicFile:
            tree.write(in + "http-client.env.json", "{}");
            break;
        case Entry::PrivateFile:
            tree.write(in + "http-client.private.env.json", "{}");
            break;
        case Entry::PublicFolder:
            tree.folder(in + "http-client.env.json");
            break;
        case Entry::GitFolder:
            tree.folder(in + ".git");
            break;
        case Entry::PublicLinkToFile:
            // The target has another name and lies outside a/b and its parents, so only the link
            // can make a folder count.
            tree.write("elsewhere/real.json", "{}");
            tree.link(in + "http-client.env.json", tree.root() / "elsewhere/real.json");
            break;
        case Entry::PublicDanglingLink:
            // Nothing creates nowhere.json, so the link leads to no file.
            tree.link(in + "http-client.env.json", tree.root() / "nowhere.json");
            break;
        case Entry::PublicFifo:
            tree.fifo(in + "http-client.env.json");
            break;
    }
}

// An entry of the right name but the wrong kind does not end the climb: with a folder, a FIFO or a
// dangling link in a/b, the answer is the file in "a". A .git folder does not end it either.
TEST(FindEnvDir, TheNearestFolderWithAnEnvironmentsFileAsARegularFile) {
    const std::vector<Case> cases = {
        {"public file in the start folder", {{"a/b", Entry::PublicFile}}, "a/b", "a/b"},
        {"private file alone counts", {{"a/b", Entry::PrivateFile}}, "a/b", "a/b"},
        {"the nearest wins", {{"a", Entry::PublicFile}, {"a/b", Entry::PrivateFile}}, "a/b", "a/b"},
        {"two levels up, past a .git folder", {{"", Entry::PublicFile}, {"a", Entry::GitFolder}}, "a/b", ""},
        {"a folder of that name is passed over",
         {{"a", Entry::PublicFile}, {"a/b", Entry::PublicFolder}},
         "a/b",
         "a"},
        {"a link to a regular file counts", {{"a/b", Entry::PublicLinkToFile}}, "a/b", "a/b"},
        {"a dangling link is passed over",
         {{"a", Entry::PublicFile}, {"a/b", Entry::PublicDanglingLink}},
         "a/b",
         "a"},
        {"a FIFO is passed over", {{"a", Entry::PrivateFile}, {"a/b", Entry::PublicFifo}}, "a/b", "a"},
        {"none anywhere", {{"a/b", Entry::GitFolder}, {"a", Entry::PublicFolder}}, "a/b", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new tree for each case, so entries of one cannot answer for the next.
        const TempTree tree;
        expect_none_above(tree.root());
        // Made explicitly, because some cases put no entry in the start folder.
        tree.folder(c.start);
        for (const auto& [folder, entry] : c.entries) make(tree, folder, entry);

        const std::optional<fs::path> expected =
            c.expected ? std::optional(at(tree, *c.expected)) : std::nullopt;
        EXPECT_EQ(find_env_dir(at(tree, c.start)), expected);
    }
}

// With a trailing separator, parent_path() of "a/b/" is "a/b" itself, so the first step up does
// not yet leave the folder.
TEST(FindEnvDir, ATrailingSeparatorNamesTheSameFolder) {
    const TempTree tree;
    tree.write("a/http-client.env.json", "{}");
    tree.folder("a/b");
    EXPECT_EQ(find_env_dir(tree.root() / "a/b/"), std::optional(tree.root() / "a"));
    // The file is in the start folder itself, and the result must come back without the separator
    // to compare equal.
    EXPECT_EQ(find_env_dir(tree.root() / "a/"), std::optional(tree.root() / "a"));
}

}  // namespace
}  // namespace tavelin::env
