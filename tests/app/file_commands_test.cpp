/*
 * Checks how file operations become a write effect, how a copied file is named and how an
 * operation prints. Small helpers build operations from plain paths, and the larger tests loop
 * over tables of them. Whether a rescan is attached depends on the flag, the first operation and
 * the list of collections, so the cases vary these.
 */
#include "app/model/file_commands.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "tests/app/test_support.hpp"

namespace tavelin::app {
namespace {

using namespace test;

// The request text is filler: no expected string below contains it, so the printing cases also
// show that contents are left out.
FileOp write(std::string_view path) {
    return FileOp{file_op::Write{p(path), "GET http://x\n"}};
}
FileOp remove(std::string_view path) {
    return FileOp{file_op::Delete{p(path)}};
}
FileOp rename(std::string_view from, std::string_view to) {
    return FileOp{file_op::Rename{p(from), p(to)}};
}

TEST(WriteFilesEffect, RescansTheCollectionOfTheFirstOperation) {
    struct Case {
        std::string_view label;
        std::vector<FileOp> ops;
        bool rescan;
        // Empty when the effect should carry no rescan, otherwise the exact spelling of the
        // collection root.
        std::optional<std::string_view> expected;
    };
    const Case cases[] = {
        {"no operations, rescan wanted", {}, true, std::nullopt},
        {"no operations, no rescan", {}, false, std::nullopt},
        {"no rescan wanted", {write("/srv/api/a.http")}, false, std::nullopt},
        {"a write inside", {write("/srv/api/users/a.http")}, true, "/srv/api"},
        {"a delete inside the second", {remove("/srv/web/a.http")}, true, "/srv/web"},
        {"a rename out of a collection", {rename("/srv/api/a.http", "/tmp/a.http")}, true, "/srv/api"},
        {"a rename into one", {rename("/tmp/a.http", "/srv/api/a.http")}, true, std::nullopt},
        {"only the first operation counts",
         {write("/tmp/a.http"), write("/srv/api/a.http")},
         true,
         std::nullopt},
        {"the root itself", {remove("/srv/api/")}, true, "/srv/api"},
        {"a text prefix is not enough", {write("/srv/api2/a.http")}, true, std::nullopt},
        {"Windows spellings", {write("c:/win/a.http")}, true, "C:\\win"},
    };
    // The Windows case writes c:/win/a.http, so a match has to look past drive case and slash
    // direction and still return C:\win.
    const std::vector<AppCollection> collections = {collection("/srv/api"), collection("/srv/web"),
                                                    collection("C:\\win")};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const Effect effect = action::write_files_effect(collections, c.ops, c.rescan);
        const auto* write_files = std::get_if<effect::WriteFiles>(&effect);
        ASSERT_NE(write_files, nullptr);
        EXPECT_EQ(write_files->ops, c.ops);
        ASSERT_EQ(write_files->rescan.has_value(), c.expected.has_value());
        if (c.expected) {
            EXPECT_EQ(write_files->rescan->native(), *c.expected);  // the root as the state keeps it
        }
    }
}

TEST(WriteFilesEffect, TakesTheFirstOfNestedRoots) {
    const std::vector<AppCollection> collections = {collection("/srv"), collection("/srv/api")};
    // Both roots contain the file; the result is /srv, the first in the list, not the deeper
    // /srv/api.
    const Effect effect = action::write_files_effect(collections, {write("/srv/api/a.http")}, true);
    EXPECT_EQ(std::get<effect::WriteFiles>(effect).rescan->native(), "/srv");
}

TEST(CopyFileName, AddsCopyBeforeTheExtension) {
    EXPECT_EQ(action::copy_file_name("users", "http"), "users copy.http");
    // The extension arrives apart and without its dot, so the dot in a.b belongs to the name and
    // stays.
    EXPECT_EQ(action::copy_file_name("a.b", "rest"), "a.b copy.rest");
}

TEST(FileOpText, ShowsKindAndQuotedPathsNeverContents) {
    struct Case {
        FileOp op;
        std::string_view expected;
    };
    // The last path holds a NUL, so its length is given: 8 characters for /srv/nul, then NUL, x,
    // 0xff and 5 for .http make 16. Without the length the text would end at the NUL.
    const Case cases[] = {
        {FileOp{file_op::Write{p("/srv/api/a.http"), "Authorization: Bearer secret\n"}},
         R"(Write("/srv/api/a.http"))"},
        {remove("/srv/api/a.http"), R"(Delete("/srv/api/a.http"))"},
        {rename("/srv/a.http", "/srv/b.http"), R"(Rename("/srv/a.http", "/srv/b.http"))"},
        {write("C:\\api\\say \"hi\".http"), R"(Write("C:\\api\\say \"hi\".http"))"},
        {write("/srv/line\nbreak\ttab\r\x01\x7f.http"),
         R"(Write("/srv/line\nbreak\ttab\r\u{1}\u{7f}.http"))"},
        {write(std::string_view("/srv/nul\0x\xff.http", 16)), R"(Write("/srv/nul\0x\xff.http"))"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(c.op.fmt(), c.expected);
    }
}

}  // namespace
}  // namespace tavelin::app
