/*
 * Checks two path helpers of Collection against tables: which names count as request files, and
 * what name is shown for a path. The paths are only text here; no files are created.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "core/collection/collection.hpp"

namespace tavelin::collection {
namespace {

namespace fs = std::filesystem;

// The extension must match in lower case and needs a name before it, so ".http" fails while
// ".local.http" passes.
TEST(CollectionNames, IsRequestFile) {
    struct Case {
        fs::path path;
        bool request;
    };
    const Case cases[] = {
        {"a.http", true},      {"/work/api/users.rest", true},
        {".local.http", true}, {".scratch.http", true},
        {"a.b.http", true},    {"dir.http/", true},  // the last name counts, a trailing separator aside
        {".http", false},      {".rest", false},
        {"notes.HTTP", false}, {"notes.Rest", false},
        {"a.http.bak", false}, {"a.https", false},
        {"a.htt", false},      {"http", false},
        {"a.", false},         {"..", false},
        {"a.http/..", false},  {"", false},
        {"/", false},          {"\xFF.http", true},  // a name that is not UTF-8 with a request extension
        {"a.htt\xFF", false},                        // an extension that is not UTF-8
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.native());
        EXPECT_EQ(Collection::is_request_file(c.path), c.request);
    }
}

TEST(CollectionNames, DisplayName) {
    struct Case {
        fs::path path;
        std::string name;
    };
    // A trailing separator or "/." is skipped to reach the last name. A path ending in ".." has no
    // such name and is shown whole. Bytes that are not UTF-8 turn into U+FFFD, written EF BF BD.
    const Case cases[] = {
        {"/work/api", "api"},
        {"/work/api/", "api"},
        {"/work/api/.", "api"},
        {"users.http", "users.http"},
        {"/work/caf\xE9", "caf\xEF\xBF\xBD"},
        {"/", "/"},
        {"/work/..", "/work/.."},
        {"..", ".."},
        {".", "."},
        {"/work/\xFF/..", "/work/\xEF\xBF\xBD/.."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.native());
        EXPECT_EQ(Collection::display_name(c.path), c.name);
    }
}

}  // namespace
}  // namespace tavelin::collection
