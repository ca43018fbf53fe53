/*
 * Checks path comparison that works on components of the text, so that different spellings of one
 * path count as equal. Equality, ordering, containment, parent and relative path must agree on the
 * same splitting: repeated and trailing separators vanish, inner "." names are dropped, and a
 * drive or a share forms a prefix of its own. Nothing is looked up on disk, so the Windows forms
 * are tested on any platform and ".." is not resolved.
 */
#include "core/files/path_compare.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tavelin::files {
namespace {

// For same_path the two sides are interchangeable; for lies_in `a` is the path and `b` the root.
struct PairCase {
    std::string_view a;
    std::string_view b;
    bool expected;
};

TEST(PathCompare, SameComponentsAreTheSamePath) {
    const PairCase cases[] = {
        {"/srv/api/x.http", "/srv/api/x.http", true},
        {"/srv/api", "/srv/api/", true},
        {"/srv//api///", "/srv/api", true},
        {"/srv/./api/.", "/srv/api", true},
        {"./a", "./a/", true},
        {"./a", "a", false},  // a leading "." counts
        {"a/../b", "b", false},
        {"/a", "a", false},
        {"/Srv/api", "/srv/api", false},  // names compare exactly
        {"a b", "a/b", false},
        {"", "", true},
        {"", "/", false},
        // Drive letters and separators as Windows writes them.
        {"C:\\api\\x.http", "C:/api/x.http", true},
        {"C:\\api\\", "c:/api", true},
        {"C:\\API", "C:\\api", false},  // only the drive letter ignores case
        {"C:\\api", "D:\\api", false},
        {"C:\\api", "C:api", false},  // absolute against drive-relative
        {"C:\\", "c:/", true},
        // Shares: server and share are one component.
        {"\\\\server\\share\\x.http", "//server/share/x.http", true},
        {"\\\\server\\share", "\\\\server\\share\\", true},
        {"\\\\server\\share\\x", "\\server\\share\\x", false},
        {"\\\\server\\share", "\\\\Server\\share", false},
    };
    for (const PairCase& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " vs " + std::string(c.b));
        EXPECT_EQ(same_path(c.a, c.b), c.expected);
        // Equality must hold in both directions, and the ordering must return zero for exactly the
        // same pairs, or a map using it would disagree with same_path.
        EXPECT_EQ(same_path(c.b, c.a), c.expected);
        EXPECT_EQ(compare_paths(c.a, c.b) == 0, c.expected);
    }
}

// The root's components must be the first components of the path. "/srv/api2/x.http" has "api2"
// where the root "/srv/api" has "api", so it lies outside although the text begins the same.
TEST(PathCompare, LiesInTakesWholeComponents) {
    const PairCase cases[] = {
        // path, root
        {"/srv/api/x.http", "/srv/api", true},
        {"/srv/api/x.http", "/srv/api/", true},
        {"/srv/api", "/srv/api", true},  // a path lies in itself
        {"/srv/api/", "/srv//api", true},
        {"/srv/api2/x.http", "/srv/api", false},  // a text prefix is not enough
        {"/srv", "/srv/api", false},
        {"srv/api/x", "/srv/api", false},
        {"C:\\api2\\x.http", "C:\\api", false},
        {"C:/api/x.http", "C:\\api\\", true},
        {"c:\\api\\users\\get.http", "C:/api", true},
        {"D:\\api\\x.http", "C:\\api", false},
        {"\\\\server\\share\\api\\x.http", "//server/share", true},
        {"\\\\server\\share2\\x.http", "\\\\server\\share", false},
        {"\\\\server\\share\\x.http", "\\\\server", false},  // the share is part of the prefix
    };
    for (const PairCase& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " in " + std::string(c.b));
        EXPECT_EQ(lies_in(c.a, c.b), c.expected);
    }
}

// The list stands in its expected order and every ordered pair of it is compared, 14 by 14, so a
// contradiction between a pair and its reverse shows up. Comparing plain text would fail here: "-"
// and "." sort before "/", which would put "/a-b" and "/a.txt" between "/a" and "/a/b" and split
// the folder from its contents.
TEST(PathCompare, OrderIsTotalAndKeepsAFolderWithItsContents) {
    const std::vector<std::string> sorted_by_components = {
        "C:\\a", "c:\\a\\b", "C:/a/b/c", "C:\\a-b", "\\\\srv\\s", "/", "/a",
        "/a/b",  "/a/b/c",   "/a-b",     "/a.txt",  "/b",         "a", "a/b",
    };
    for (std::size_t i = 0; i < sorted_by_components.size(); ++i) {
        for (std::size_t j = 0; j < sorted_by_components.size(); ++j) {
            SCOPED_TRACE(sorted_by_components[i] + " <=> " + sorted_by_components[j]);
            const auto c = compare_paths(sorted_by_components[i], sorted_by_components[j]);
            EXPECT_EQ(c < 0, i < j);
            EXPECT_EQ(c == 0, i == j);
            EXPECT_EQ(c > 0, i > j);
        }
    }

    // As a map key: spellings of one path meet in one entry.
    std::map<std::filesystem::path, int, PathLess> map;
    // On POSIX std::filesystem::path treats a backslash as an ordinary character, so it is
    // PathLess that makes this key equal to the next one.
    map[std::filesystem::path("C:\\api\\x.http")] = 1;
    map[std::filesystem::path("c:/api//x.http")] = 2;
    map[std::filesystem::path("/srv/api/")] = 3;
    map[std::filesystem::path("/srv/api")] = 4;
    ASSERT_EQ(map.size(), 2U);
    // The second assignment found the entry of the first and replaced its 1 with 2.
    EXPECT_EQ(map.at(std::filesystem::path("C:/api/x.http")), 2);
    EXPECT_EQ(map.at(std::filesystem::path("/srv/./api")), 4);
}

TEST(PathCompare, PathObjectsCompareTheirText) {
    EXPECT_TRUE(same_path(std::filesystem::path("/srv/api/"), std::filesystem::path("/srv//api")));
    EXPECT_TRUE(lies_in(std::filesystem::path("/srv/api/x"), std::filesystem::path("/srv/api")));
    EXPECT_FALSE(lies_in(std::filesystem::path("/srv/api"), std::filesystem::path("/srv/api/x")));
}

TEST(PathCompare, ParentDropsTheLastName) {
    struct Case {
        std::string_view path;
        // Empty where nothing is left to drop: a bare root, drive or share, a single relative
        // name, or the empty path.
        std::optional<std::string_view> parent;
    };
    // Roots survive the cut: "/srv" gives "/" and "C:\api" gives "C:\" with its separator, while
    // the drive-relative "C:x" gives "C:" without one. A leading "." is a name like others, so the
    // parent of "./a" is ".".
    const Case cases[] = {
        {"/srv/api/x.http", "/srv/api"},
        {"/srv/api/", "/srv"},
        {"/srv", "/"},
        {"/", std::nullopt},
        {"a/./b", "a"},
        {"./a", "."},
        {"a", std::nullopt},
        {"", std::nullopt},
        {"C:\\api\\users", "C:\\api"},
        {"C:\\api", "C:\\"},
        {"C:\\", std::nullopt},
        {"C:x", "C:"},
        {"\\\\srv\\share\\x.http", "\\\\srv\\share"},
        {"\\\\srv\\share", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.path));
        EXPECT_EQ(parent(c.path), c.parent);
    }
}

TEST(PathCompare, RelativeJoinsTheRemainingNames) {
    EXPECT_EQ(relative("/srv/api/users", "/srv/api/"), std::filesystem::path("users"));
    EXPECT_EQ(relative("C:\\api\\users\\admin", "c:/api"), std::filesystem::path("users") / "admin");
    // An empty path means the two are the same; nullopt, as in the next check, means the path is
    // not in the root at all.
    EXPECT_EQ(relative("/srv/api", "/srv/api"), std::filesystem::path());
    EXPECT_EQ(relative("/srv/api2", "/srv/api"), std::nullopt);
}

}  // namespace
}  // namespace tavelin::files
