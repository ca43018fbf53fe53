/*
 * Exercises owner-only folder creation, appending and whole-file replacement on a real scratch
 * folder, looking at modes, contents and leftover names afterwards. The fixture clears the process
 * umask around each test, so the mode found on disk is the one the tested call asked for. Calls
 * that return an error code are checked with EXPECT_FALSE for success, since an empty code
 * converts to false, and against a std::errc value where the exact failure matters.
 */
#include "platform/private_files.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <sys/stat.h>

#include "tests/logging/scratch_folder.hpp"

namespace tavelin::platform {
namespace {

using test::mode_of;
using test::read_text;
using test::ScratchFolder;
using test::write_text;

// Whatever the umask lets through, what we create is the owner's alone.
class PrivateFiles : public ::testing::Test {
  protected:
    // With a umask of 0 nothing is masked out. Under a strict umask such as 077 a file created
    // with 0666 would still end up 0600, and a forgotten mode would go unnoticed.
    PrivateFiles() : old_umask_(::umask(0)) {}
    // The umask belongs to the whole process, so it has to be put back for the tests that run
    // later.
    ~PrivateFiles() override { ::umask(old_umask_); }

    std::vector<std::string> names() const {
        std::vector<std::string> found;
        for (const auto& entry : std::filesystem::directory_iterator(scratch_.path())) {
            found.push_back(entry.path().filename().string());
        }
        // directory_iterator gives entries in no fixed order, so the names are sorted to compare
        // with a literal list.
        std::ranges::sort(found);
        return found;
    }

    ScratchFolder scratch_;

  private:
    mode_t old_umask_;
};

TEST_F(PrivateFiles, NewFoldersAreTheOwnersAloneAndOldOnesKeepTheirMode) {
    const std::filesystem::path old = scratch_.path() / "share";
    std::filesystem::create_directory(old);
    ::chmod(old.c_str(), 0755);

    // Two levels are missing here, and the trailing slash gives the path an empty last component,
    // which must not be taken for a third folder or an error.
    EXPECT_FALSE(create_private_folders(old / "tavelin" / "logs/"));
    EXPECT_EQ(mode_of(old), 0755U);
    EXPECT_EQ(mode_of(old / "tavelin"), 0700U);
    EXPECT_EQ(mode_of(old / "tavelin" / "logs"), 0700U);
    // Already there: nothing to do, and nothing changes.
    ::chmod((old / "tavelin").c_str(), 0750);
    EXPECT_FALSE(create_private_folders(old / "tavelin"));
    EXPECT_EQ(mode_of(old / "tavelin"), 0750U);
}

TEST_F(PrivateFiles, AFileInTheWayIsAnError) {
    write_text(scratch_.path() / "data", "x");
    EXPECT_EQ(create_private_folders(scratch_.path() / "data"), std::errc::file_exists);
    EXPECT_EQ(create_private_folders(scratch_.path() / "data" / "logs"), std::errc::not_a_directory);
}

TEST_F(PrivateFiles, AppendingCreatesAPrivateFileAndAddsAtItsEnd) {
    const std::filesystem::path path = scratch_.path() / "history.jsonl";
    {
        auto first = AppendFile::open(path);
        auto second = AppendFile::open(path);
        ASSERT_TRUE(first && second);
        // Both handles were opened while the file was empty. If each kept its own offset, "two"
        // would be written at 0, over "one"; the expected text needs every write to go to the
        // current end.
        EXPECT_FALSE(first->write("one\n"));
        EXPECT_FALSE(second->write("two\n"));
        EXPECT_FALSE(first->write("three\n"));
    }
    EXPECT_EQ(read_text(path), "one\ntwo\nthree\n");
    EXPECT_EQ(mode_of(path), 0600U);
    EXPECT_FALSE(AppendFile::open(scratch_.path() / "missing" / "file"));
}

TEST_F(PrivateFiles, ReplacingWritesAWholeNewPrivateFileAndLeavesNoTemporaryFile) {
    const std::filesystem::path path = scratch_.path() / "settings.toml";
    write_text(path, "theme = \"dark\"\nzoom = 1.5\n");
    ::chmod(path.c_str(), 0644);
    // The old file is longer and has mode 0644, so a rewrite in place would show up as a leftover
    // zoom line or as the old mode.
    EXPECT_FALSE(replace_file(path, "theme = \"light\"\n"));
    EXPECT_EQ(read_text(path), "theme = \"light\"\n");
    EXPECT_EQ(mode_of(path), 0600U);
    EXPECT_FALSE(replace_file(scratch_.path() / "new.toml", ""));
    EXPECT_EQ(read_text(scratch_.path() / "new.toml"), "");
    EXPECT_EQ(names(), (std::vector<std::string>{"new.toml", "settings.toml"}));
}

TEST_F(PrivateFiles, AFailedReplacementLeavesTheOldFileAndNoTemporaryFile) {
    // A folder where the file should be: the rename fails after the temporary file was written.
    std::filesystem::create_directory(scratch_.path() / "settings.toml");
    EXPECT_TRUE(replace_file(scratch_.path() / "settings.toml", "theme = \"dark\"\n"));
    EXPECT_EQ(names(), (std::vector<std::string>{"settings.toml"}));
    EXPECT_TRUE(std::filesystem::is_directory(scratch_.path() / "settings.toml"));
    EXPECT_EQ(replace_file(scratch_.path() / "missing" / "settings.toml", "x"),
              std::errc::no_such_file_or_directory);
}

TEST_F(PrivateFiles, ALinkIsKeptAndItsFileReplaced) {
    std::filesystem::create_directory(scratch_.path() / "dotfiles");
    write_text(scratch_.path() / "dotfiles" / "settings.toml", "old\n");
    // The target is relative, so it resolves against the folder that holds the link and not
    // against the working directory.
    std::filesystem::create_symlink("dotfiles/settings.toml", scratch_.path() / "settings.toml");
    EXPECT_FALSE(replace_file(scratch_.path() / "settings.toml", "new\n"));
    EXPECT_TRUE(std::filesystem::is_symlink(scratch_.path() / "settings.toml"));
    EXPECT_EQ(read_text(scratch_.path() / "dotfiles" / "settings.toml"), "new\n");
}

}  // namespace
}  // namespace tavelin::platform
