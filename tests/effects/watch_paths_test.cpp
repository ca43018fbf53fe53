/*
 * Checks the rules that pick the paths worth reporting, on made-up paths that need not exist.
 * is_relevant_path judges one path against the collection root, next_relevant_path steps through a
 * list with a position held by the caller, and changed_paths turns a batch of events into a sorted
 * list without repeats.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "app/effects/watch_paths.hpp"

namespace tavelin::app::effects {
namespace {

namespace fs = std::filesystem;
using platform::ChangeEvent;
using platform::ChangeKind;
using platform::EntryKind;

// A path is kept for its .http or .rest extension, for being folder.json directly inside .tavelin,
// or for one of the two environment file names. A .git, node_modules or target component below the
// root overrules that.
TEST(WatchPathFilter, KeepsTheFilesThatMatterBelowTheRoot) {
    struct Case {
        const char* root;
        const char* path;
        bool kept;
    } cases[] = {
        {"/c", "/c/api.http", true},
        {"/c", "/c/sub/api.rest", true},
        {"/c", "/c/sub/.git/HEAD", false},
        {"/c", "/c/.git/x.http", false},
        {"/c", "/c/node_modules/x.http", false},
        {"/c", "/c/a/target/x.http", false},
        {"/c", "/c/notes.txt", false},
        {"/c", "/c/.tavelin/folder.json", true},
        {"/c", "/c/sub/.tavelin/folder.json", true},
        {"/c", "/c/sub/folder.json", false},
        {"/c", "/c/http-client.env.json", true},
        {"/c", "/c/env/http-client.env.json", true},
        {"/c", "/c/env/http-client.private.env.json", true},
        {"/c", "/c/A.HTTP", false},  // the extension compares exactly
        {"/c", "/c/.http", false},   // a name that is all extension has none
        {"/c", "/c/api.http.tavelin-tmp", false},
        {"/c", "/c/Target/x.http", true},  // names compare exactly
        // Only the components below the root count: a collection may live anywhere.
        {"/target/api", "/target/api/x.http", true},
        {"/home/u/.git/api", "/home/u/.git/api/sub/x.http", true},
        {"/srv/node_modules/c", "/srv/node_modules/c/.tavelin/folder.json", true},
        {"/target/api", "/target/api/target/x.http", false},
        {"/c/", "/c//sub/x.http", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        // The last case has a trailing slash on the root and a doubled one in the path: neither
        // may shift where the part below the root begins.
        EXPECT_EQ(is_relevant_path(c.root, c.path), c.kept);
    }
}

TEST(WatchPathFilter, YieldsThePassingPathsInOrder) {
    const std::vector<fs::path> paths = {"/c/b.http", "/c/x.txt", "/c/a.http", "/c/.git/c.http"};
    // Each call moves this past the entries it has looked at, so it must be kept between calls and
    // start at zero.
    std::size_t at = 0;
    std::vector<fs::path> kept;
    while (auto path = next_relevant_path("/c", paths, at)) kept.push_back(*path);
    EXPECT_EQ(kept, (std::vector<fs::path>{"/c/b.http", "/c/a.http"}));
    // The rejected last path is used up too, so the position ends at 4 although only two paths
    // were kept.
    EXPECT_EQ(at, paths.size());
}

TEST(WatchBatchPaths, SortedOnceEachWithoutAccessEvents) {
    const std::vector<ChangeEvent> batch = {
        {ChangeKind::Modify, EntryKind::Unknown, {"/c/b.http"}},
        {ChangeKind::Access, EntryKind::Unknown, {"/c/read.http"}},
        {ChangeKind::Create, EntryKind::Folder, {"/c/sub"}},
        {ChangeKind::Modify, EntryKind::Unknown, {"/c/a.http", "/c/z/x.http"}},
        {ChangeKind::Remove, EntryKind::File, {"/c//a.http"}},  // the same file, spelled otherwise
        {ChangeKind::Other, EntryKind::Unknown, {"/c/a-b.http"}},
        {ChangeKind::Any, EntryKind::Unknown, {"/c/b.http"}},
    };
    // Names compare byte by byte: "-" sorts before ".".
    const std::vector<fs::path> expected = {"/c/a-b.http", "/c/a.http", "/c/b.http", "/c/z/x.http"};
    // Eight paths go in and four come out: read.http was only accessed, sub is no relevant file,
    // and the second mentions of a.http and b.http merge with the first.
    EXPECT_EQ(changed_paths("/c", batch), expected);
}

TEST(WatchBatchPaths, AFolderSortsBeforeWhatLiesInIt) {
    const std::vector<ChangeEvent> batch = {
        {ChangeKind::Modify, EntryKind::Unknown, {"/c/a/x.http"}},
        {ChangeKind::Modify, EntryKind::Unknown, {"/c/a.http"}},
        {ChangeKind::Modify, EntryKind::Unknown, {"/c/a/.tavelin/folder.json"}},
    };
    // Paths compare component by component, and "a" sorts before "a.http". As plain strings a.http
    // would come first, since "." is a smaller byte than "/".
    const std::vector<fs::path> expected = {"/c/a/.tavelin/folder.json", "/c/a/x.http", "/c/a.http"};
    EXPECT_EQ(changed_paths("/c", batch), expected);
}

}  // namespace
}  // namespace tavelin::app::effects
