#include "core/env/gitignore.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>

namespace tavelin::env {
namespace {

namespace fs = std::filesystem;

TEST(GitignoreVerdict, PatternsThatNameThePrivateFile) {
    struct Case {
        std::string_view text;
        std::optional<bool> verdict;  // nothing: no line matches
    };
    const Case cases[] = {
        {"http-client.private.env.json", true},
        {"/http-client.private.env.json", true},
        {"**/http-client.private.env.json", true},
        {"**/**//http-client.private.env.json", true},
        {"*.json", true},
        {"*private*", true},
        {"http-client.*.env.json", true},
        {"http-client.private.env.jso?", true},
        {"*", true},
        {" \t*.json\t \r", true},
        {"\xE2\x80\x83*.json\xC2\xA0", true},  // Unicode white space is trimmed too
        {"", std::nullopt},
        {"HTTP-CLIENT.PRIVATE.ENV.JSON", std::nullopt},
        {"config/http-client.private.env.json", std::nullopt},
        {"http-client.private.env.json/", std::nullopt},
        {"*.env", std::nullopt},
        {"http-client.private.env.json.bak", std::nullopt},
        {"?http-client.private.env.json", std::nullopt},
        {"# http-client.private.env.json", std::nullopt},
        {"[h]ttp-client.private.env.json", std::nullopt},
        {"\\http-client.private.env.json", std::nullopt},
        {"/", std::nullopt},
        {"**/", std::nullopt},
        {"/**/http-client.private.env.json", std::nullopt},
        // Negations follow the same pattern rules, and the last matching line decides.
        {"!http-client.private.env.json", false},
        {"*.json\n!http-client.private.env.json", false},
        {"*.json\r\n!/http-client.private.env.json\r\n", false},
        {"*.json\n!**/*private*\n", false},
        {"!http-client.private.env.json\n*.json", true},
        {"*.json\n!http-client.private.env.json\nhttp-client.private.env.json\n", true},
        {"*.json\n!config/http-client.private.env.json", true},
        {"*.json\n!HTTP-CLIENT.PRIVATE.ENV.JSON", true},
        {"*.json\n# !http-client.private.env.json", true},
        {"*.json\n! http-client.private.env.json", true},
        {"*.json\n!", true},
        {"*.json\n!*.env", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(std::string(c.text)));
        EXPECT_EQ(gitignore_verdict(c.text), c.verdict);
    }
}

TEST(GitignoreAddition, StartsOnANewLine) {
    EXPECT_EQ(gitignore_addition(""), "http-client.private.env.json\n");
    EXPECT_EQ(gitignore_addition("target"), "\nhttp-client.private.env.json\n");
    EXPECT_EQ(gitignore_addition("target\n"), "http-client.private.env.json\n");
    EXPECT_EQ(gitignore_addition("target\r\n"), "http-client.private.env.json\n");
    EXPECT_EQ(gitignore_addition("target\r"), "\nhttp-client.private.env.json\n");
}

// A fresh folder tree under the system's temporary folder, removed afterwards.
class GitignoreFolders : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "tavelin-gitignore-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root_ = pattern;
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(root_, ec);
    }

    fs::path folder(std::string_view relative) {
        const fs::path p = root_ / relative;
        fs::create_directories(p);
        return p;
    }
    void write(std::string_view relative, std::string_view content) {
        const fs::path p = root_ / relative;
        fs::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << content;
    }

    fs::path root_;
};

TEST_F(GitignoreFolders, AParentGitignoreCoversASubfolder) {
    folder("repo/.git");
    write("repo/.gitignore", "*.private.env.json\n");
    EXPECT_TRUE(private_file_ignored(folder("repo/api/v1")));
    EXPECT_TRUE(private_file_ignored(folder("repo")));
    EXPECT_TRUE(private_file_ignored(root_ / "repo/api/v1/"));
}

TEST_F(GitignoreFolders, NoMatchingLineMeansNotIgnored) {
    folder("repo/.git");
    write("repo/.gitignore", "# secrets\nconfig/http-client.private.env.json\n");
    write("repo/api/.gitignore", "*.log\n");
    EXPECT_FALSE(private_file_ignored(folder("repo/api")));
}

TEST_F(GitignoreFolders, ADeeperGitignoreOverridesItsParents) {
    folder("repo/.git");
    write("repo/.gitignore", "http-client.private.env.json\n");
    write("repo/api/.gitignore", "!http-client.private.env.json\n");
    write("repo/api/v2/.gitignore", "*.json\n");
    write("repo/web/.gitignore", "*.json\n!http-client.private.env.json\n");
    write("repo/docs/.gitignore", "!*.json\n");
    EXPECT_FALSE(private_file_ignored(folder("repo/api")));
    EXPECT_FALSE(private_file_ignored(folder("repo/api/v1")));
    EXPECT_TRUE(private_file_ignored(folder("repo/api/v2")));
    EXPECT_FALSE(private_file_ignored(folder("repo/web")));
    EXPECT_FALSE(private_file_ignored(folder("repo/docs")));
    // A folder whose own lines say nothing about the file defers to the parent.
    write("repo/tools/.gitignore", "*.tmp\n!*.env\n");
    EXPECT_TRUE(private_file_ignored(folder("repo/tools")));
}

TEST_F(GitignoreFolders, TheSearchEndsAtTheFolderThatHoldsGit) {
    write(".gitignore", "http-client.private.env.json\n");
    folder("outer/repo/.git");
    EXPECT_FALSE(private_file_ignored(folder("outer/repo/api")));
    // The repository root's own .gitignore still counts, and ".git" may be a file
    // (a worktree or submodule).
    write("outer/sub/.git", "gitdir: ../repo/.git/modules/sub\n");
    EXPECT_FALSE(private_file_ignored(folder("outer/sub/api")));
    write("outer/sub/.gitignore", "*.json\n");
    EXPECT_TRUE(private_file_ignored(folder("outer/sub/api")));
}

TEST_F(GitignoreFolders, WithoutGitEveryFolderAboveIsRead) {
    write(".gitignore", "http-client.private.env.json\n");
    EXPECT_TRUE(private_file_ignored(folder("a/b/c/d")));
}

TEST_F(GitignoreFolders, AnUnreadableOrNonUtf8GitignoreCountsAsEmpty) {
    folder("repo/.git");
    write("repo/.gitignore", "*.json\n");
    // Would re-include the file, but is not UTF-8 and so says nothing.
    write("repo/latin1/.gitignore", "!http-client.private.env.json\n# caf\xE9\n");
    EXPECT_TRUE(private_file_ignored(folder("repo/latin1")));
    folder("repo/odd/.gitignore");  // a folder where the file should be
    EXPECT_TRUE(private_file_ignored(folder("repo/odd")));
}

}  // namespace
}  // namespace tavelin::env
