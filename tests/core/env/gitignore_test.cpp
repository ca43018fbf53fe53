/*
 * Checks the code that decides whether git would ignore http-client.private.env.json, first on the
 * text of one .gitignore and then on folder trees built on disk. The rows of verdict_cases are
 * used twice: against gitignore_verdict, and against the real git program with one repository per
 * row, so an expected value that git disagrees with fails there. GitAgreement inherits the
 * temporary tree from GitignoreFolders and adds a way to create repositories and ask git about
 * them. A tree has to be laid out before a check is called, because the answers come from what is
 * on disk at that moment.
 */
#include "core/env/gitignore.hpp"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tests/support/program.hpp"

namespace tavelin::env {
namespace {

namespace fs = std::filesystem;

// A row pairs the text of one .gitignore with what it says about the private file: true ignores
// it, false brings it back through a negation, and nothing leaves the matter open. False and
// nothing must stay apart, because a deeper folder that answers false overrides its parents while
// one that answers nothing defers to them.
struct VerdictCase {
    std::string_view text;
    std::optional<bool> verdict;  // nothing: no line matches
};

// One ".gitignore" beside the private file.
const VerdictCase verdict_cases[] = {
    {"http-client.private.env.json", true},
    {"/http-client.private.env.json", true},
    {"**/http-client.private.env.json", true},
    {"**/**/http-client.private.env.json", true},
    {"/**/http-client.private.env.json", true},
    {"*.json", true},
    {"*private*", true},
    {"http-client.*.env.json", true},
    {"http-client.private.env.jso?", true},
    {"h**.json", true},
    {"*", true},
    {"**", true},
    {"/**", true},
    {"*.json  ", true},            // blanks at the end go
    {"*.json\r", true},            // so does a carriage return before the line end
    {"\xEF\xBB\xBF*.json", true},  // and a byte-order mark
    {"[h]ttp-client.private.env.json", true},
    {"[!a]ttp-client.private.env.json", true},
    {"[^a]ttp-client.private.env.json", true},
    {"[a-z]ttp-client.private.env.json", true},
    {"[]h]ttp-client.private.env.json", true},
    {"[[:alpha:]]ttp-client.private.env.json", true},
    {"[[:alpha]ttp-client.private.env.json", true},  // no class name: "[", ":", "a", ... "h"
    {"\\http-client.private.env.json", true},
    {"", std::nullopt},
    {"HTTP-CLIENT.PRIVATE.ENV.JSON", std::nullopt},
    {"config/http-client.private.env.json", std::nullopt},
    {"*/http-client.private.env.json", std::nullopt},
    {"http-client.private.env.json/", std::nullopt},
    {"*.env", std::nullopt},
    {"http-client.private.env.json.bak", std::nullopt},
    {"?http-client.private.env.json", std::nullopt},
    {"# http-client.private.env.json", std::nullopt},
    {"\\#http-client.private.env.json", std::nullopt},
    {"\\!http-client.private.env.json", std::nullopt},
    {" http-client.private.env.json", std::nullopt},  // blanks at the start stay
    {" \t*.json\t \r", std::nullopt},
    {"*.json\t", std::nullopt},  // and so does a tab at the end
    {"\xE2\x80\x83*.json\xC2\xA0", std::nullopt},
    {"http-client.private.env.json\\ ", std::nullopt},  // an escaped blank stays
    {"http-client.private.env.json\\", std::nullopt},
    {"[!h]ttp-client.private.env.json", std::nullopt},
    {"[httpclient.private.env.json", std::nullopt},  // a class that never closes
    {"[[:foo:]]ttp-client.private.env.json", std::nullopt},
    {"/", std::nullopt},
    {"**/", std::nullopt},
    {"**/**//http-client.private.env.json", std::nullopt},
    // Negations follow the same pattern rules, and the last matching line decides.
    {"!http-client.private.env.json", false},
    {"*.json\n!http-client.private.env.json", false},
    {"*.json\r\n!/http-client.private.env.json\r\n", false},
    {"*.json\n!**/*private*\n", false},
    {"*.json\n![h]ttp-client.private.env.json", false},
    {"*.json\n!http-client.private.env.json   ", false},
    {"!http-client.private.env.json\n*.json", true},
    {"*.json\n!http-client.private.env.json\nhttp-client.private.env.json\n", true},
    {"*.json\n!config/http-client.private.env.json", true},
    {"*.json\n!HTTP-CLIENT.PRIVATE.ENV.JSON", true},
    {"*.json\n# !http-client.private.env.json", true},
    {"*.json\n\\!http-client.private.env.json", true},
    {"*.json\n! http-client.private.env.json", true},
    {"*.json\n!", true},
    {"*.json\n!*.env", true},
};

// The optionals are compared whole, so a row that expects nothing also fails when the function
// answers false.
TEST(GitignoreVerdict, PatternsThatNameThePrivateFile) {
    for (const VerdictCase& c : verdict_cases) {
        // PrintToString quotes the text and escapes control characters, so a row that differs from
        // its neighbour only by "\r" or a tab can be told apart in the failure output.
        SCOPED_TRACE(::testing::PrintToString(std::string(c.text)));
        EXPECT_EQ(gitignore_verdict(c.text), c.verdict);
    }
}

// The result is what has to be appended to the given content. A line break goes in front when the
// content is not empty and does not end in "\n"; otherwise "target" would grow into
// "targethttp-client.private.env.json". "target\r\n" ends in "\n" and needs none, while a lone
// "\r" does not end a line.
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
    // mkdtemp writes the unique name over the six X characters in place, so the pattern has to be
    // a mutable string, and it holds the real path only after the call.
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "tavelin-gitignore-XXXXXX").string();
        // When this fails, root_ stays empty and googletest skips the test body but still runs
        // TearDown, where removing an empty path does nothing.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root_ = pattern;
    }
    // The error_code overload keeps a failed removal from throwing out of the fixture. remove_all
    // deletes symbolic links themselves and does not follow them.
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(root_, ec);
    }

    // Creates the folder together with missing parents and accepts one that already exists, so
    // tests use it both to build a tree and to name the folder they ask about. The argument must
    // not start with a slash, since operator/ would then drop root_.
    fs::path folder(std::string_view relative) {
        const fs::path p = root_ / relative;
        fs::create_directories(p);
        return p;
    }
    // Replaces the whole file, so a test may write the same .gitignore twice. The stream is a
    // temporary that closes at the end of its statement, which puts the content on disk before the
    // next check reads it.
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
    // The folder asked about has no .gitignore of its own, so the answer has to come from two
    // levels up.
    EXPECT_TRUE(private_file_ignored(folder("repo/api/v1")));
    EXPECT_TRUE(private_file_ignored(folder("repo")));
    // A trailing slash gives the path an empty last component, which must not change the answer.
    EXPECT_TRUE(private_file_ignored(root_ / "repo/api/v1/"));
}

// A slash in the middle of a line anchors it to the folder of its .gitignore, so the config line
// names repo/config only and not repo/api. With "*.log" not matching either, no line decides and
// the answer is false.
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
    // v1 has no .gitignore, so the nearest one with something to say is the negation in api, and
    // it beats the line in repo.
    EXPECT_FALSE(private_file_ignored(folder("repo/api/v1")));
    // Three levels take turns here: repo ignores the file, api brings it back and v2 ignores it
    // again.
    EXPECT_TRUE(private_file_ignored(folder("repo/api/v2")));
    EXPECT_FALSE(private_file_ignored(folder("repo/web")));
    EXPECT_FALSE(private_file_ignored(folder("repo/docs")));
    // A folder whose own lines say nothing about the file defers to the parent.
    write("repo/tools/.gitignore", "*.tmp\n!*.env\n");
    // The name contains ".env" but ends in ".json", so "!*.env" does not match it.
    EXPECT_TRUE(private_file_ignored(folder("repo/tools")));
}

TEST_F(GitignoreFolders, TheSearchEndsAtTheFolderThatHoldsGit) {
    write(".gitignore", "http-client.private.env.json\n");
    folder("outer/repo/.git");
    // The only matching line sits two folders above the one that holds ".git", so it must not be
    // reached.
    EXPECT_FALSE(private_file_ignored(folder("outer/repo/api")));
    // The repository root's own .gitignore still counts, and ".git" may be a file
    // (a worktree or submodule).
    write("outer/sub/.git", "gitdir: ../repo/.git/modules/sub\n");
    // Without a .gitignore in sub, a false answer shows that the ".git" file stopped the climb
    // before the matching line in root_.
    EXPECT_FALSE(private_file_ignored(folder("outer/sub/api")));
    write("outer/sub/.gitignore", "*.json\n");
    EXPECT_TRUE(private_file_ignored(folder("outer/sub/api")));
}

TEST_F(GitignoreFolders, WithoutGitEveryFolderAboveIsRead) {
    write("x/.gitignore", "/y/http-client.private.env.json\n");
    // The leading slash ties the line to x: x/y matches it, x/z/y does not.
    EXPECT_TRUE(private_file_ignored(folder("x/y")));
    EXPECT_FALSE(private_file_ignored(folder("x/z/y")));
    write(".gitignore", "http-client.private.env.json\n");
    // None of a, b, c and d holds a .gitignore or ".git", so the search has to climb all four to
    // reach root_.
    EXPECT_TRUE(private_file_ignored(folder("a/b/c/d")));
}

TEST_F(GitignoreFolders, AGitignoreIsReadAsBytesAndAFolderInItsPlaceSaysNothing) {
    folder("repo/.git");
    write("repo/.gitignore", "*.json\n");
    // Not UTF-8, yet git reads its lines, and this one brings the file back.
    write("repo/latin1/.gitignore", "!http-client.private.env.json\n# caf\xE9\n");
    // The stray byte is on a comment line after the negation. Dropping the whole file because of
    // it would leave "*.json" from repo in force and turn the answer to true.
    EXPECT_FALSE(private_file_ignored(folder("repo/latin1")));
    folder("repo/odd/.gitignore");  // a folder where the file should be
    // The folder named .gitignore counts as having no lines, so "*.json" from repo decides.
    EXPECT_TRUE(private_file_ignored(folder("repo/odd")));
}

// Releases of git read a "**" right after literal text differently ("a**/x": older ones let
// it span folders, newer ones do not). The check takes whichever reading calls the file
// ignored less often.
TEST_F(GitignoreFolders, WhereGitReleasesDifferTheFileIsNotCalledIgnored) {
    folder("repo/.git");
    write("repo/.gitignore", "a**/http-client.private.env.json\n");
    // If "a**" may span folders it covers "api/v1" and the file is ignored; if it acts like "a*"
    // it covers a single folder and the file is not. The readings disagree, so the answer is
    // false.
    EXPECT_FALSE(private_file_ignored(folder("repo/api/v1")));
    EXPECT_TRUE(private_file_ignored(folder("repo/api")));  // "*" alone covers this one
    write("repo/web/.gitignore", "*.json\n!v**/http-client.private.env.json\n");
    // On a negation the cautious choice flips: the reading in which "v**" spans "v1/x" brings the
    // file back, so that is the one taken.
    EXPECT_FALSE(private_file_ignored(folder("repo/web/v1/x")));
    // Neither reading of "v**" matches "w1/x", so "*.json" stands.
    EXPECT_TRUE(private_file_ignored(folder("repo/web/w1/x")));
}

// Each "**/" may stand for any number of the folders on the way, so trying every way of
// spreading them would take longer than anyone waits; the check takes time in proportion.
TEST_F(GitignoreFolders, ALineOfManyDoubleStarsIsReadInReasonableTime) {
    folder("repo/.git");
    std::string stars;
    std::string deep = "repo";
    // Forty groups over forty folders can be spread in more than 10^22 ways, so a matcher that
    // tries them one by one would not finish.
    for (int i = 0; i < 40; ++i) {
        stars += "**/";
        deep += "/a";
    }
    // A line that fails only at its last part is the worst case for backtracking, since no spread
    // of the folders ends the search early.
    write("repo/.gitignore", stars + "x\n");
    EXPECT_FALSE(private_file_ignored(folder(deep)));
    // The final "a" has to be the file's direct parent, which leaves 39 folders for 40 groups, so
    // at least one group stands for no folder. This overwrites the earlier line.
    write("repo/.gitignore", stars + "a/http-client.private.env.json\n");
    EXPECT_TRUE(private_file_ignored(folder(deep)));
}

// --- agreement with git ------------------------------------------------------------------

// The git program on the PATH; the tests need it as they need a compiler.
fs::path git_program() {
    const char* path = std::getenv("PATH");
    std::string_view dirs = path != nullptr ? path : "/usr/bin:/bin";
    while (!dirs.empty()) {
        const std::size_t colon = dirs.find(':');
        // When there is no colon, substr with npos takes the rest, so the last entry needs no case
        // of its own. An empty entry yields plain "git", looked up in the current folder.
        const fs::path candidate = fs::path(dirs.substr(0, colon)) / "git";
        if (::access(candidate.c_str(), X_OK) == 0) return candidate;
        // Has to come before remove_prefix: npos + 1 wraps to 0, nothing would be removed and the
        // loop would never end.
        if (colon == std::string_view::npos) break;
        dirs.remove_prefix(colon + 1);
    }
    // Reached when no entry holds an executable git, and also when PATH is set but empty, which
    // skips the loop.
    return "/usr/bin/git";
}

// git with none of the machine's or the user's settings, which could add ignore rules of
// their own.
test_support::ProgramRun git(const std::vector<std::string>& args) {
    // Options given with "-c" must precede the git command, so the list starts with them. Git
    // reads a default excludes file from the user's configuration folder even if no setting names
    // one, so switching off the configuration files alone would not be enough.
    std::vector<std::string> all{"-c", "core.excludesFile=/dev/null"};
    all.insert(all.end(), args.begin(), args.end());
    return test_support::run_captured(git_program(), all,
                                      {.env = {"GIT_CONFIG_NOSYSTEM=1", "GIT_CONFIG_GLOBAL=/dev/null"}});
}

// Puts git's own answer beside the one from private_file_ignored. A test calls repository first,
// then writes its .gitignore files, and asks git_ignores last.
class GitAgreement : public GitignoreFolders {
  protected:
    // A new repository under the test's folder.
    fs::path repository(std::string_view name) {
        const fs::path repo = folder(name);
        const test_support::ProgramRun init = git({"init", "-q", repo.string()});
        // Recorded with EXPECT because googletest's ASSERT macros return without a value and do
        // not compile in a function that returns a path.
        EXPECT_EQ(init.status, 0) << init.err;
        return repo;
    }

    // The private file in `collection` (relative to `repo`), created, and what
    // `git check-ignore` says of it: true ignored, false not, nothing when git failed.
    std::optional<bool> git_ignores(const fs::path& repo, const std::string& collection) {
        // An empty collection means the repository root. Joining it with a slash would give an
        // absolute path, and repo / file would then drop repo.
        const std::string file = collection.empty() ? "http-client.private.env.json"
                                                    : collection + "/http-client.private.env.json";
        fs::create_directories(repo / collection);
        // The file is created but not added to the index, because by default check-ignore does not
        // report tracked files as ignored.
        std::ofstream(repo / file) << "{}";
        // "-C" makes the relative path count from repo, "-q" leaves the answer to the exit status,
        // and "--" keeps the path from being taken for an option.
        const test_support::ProgramRun run = git({"-C", repo.string(), "check-ignore", "-q", "--", file});
        if (run.status == 0) return true;
        // Status 1 is an ordinary answer, meaning the path is not ignored. Git uses other values,
        // such as 128, for real errors.
        if (run.status == 1) return false;
        ADD_FAILURE() << "git check-ignore exited with " << run.status << ": " << run.err;
        // An empty optional equals neither true nor false, so the caller's comparison fails as
        // well.
        return std::nullopt;
    }
};

TEST_F(GitAgreement, EachVerdictIsGits) {
    int n = 0;
    for (const VerdictCase& c : verdict_cases) {
        SCOPED_TRACE(::testing::PrintToString(std::string(c.text)));
        // A numbered repository per row keeps the lines of one row from affecting the next.
        const fs::path repo = repository("v" + std::to_string(n++));
        std::ofstream(repo / ".gitignore", std::ios::binary) << c.text;
        // The exit status does not tell a negation from no match at all, so false and nothing both
        // have to count as not ignored; comparing with true folds them together.
        EXPECT_EQ(git_ignores(repo, ""), c.verdict == true);
        EXPECT_EQ(private_file_ignored(repo), c.verdict == true);
    }
}

TEST_F(GitAgreement, GitignoreFilesAtSeveralLevels) {
    // One repository: each pair puts a text into the .gitignore of a folder, with "" for the root,
    // and both git and private_file_ignored must then give the value of ignored.
    struct Case {
        const char* label;
        std::vector<std::pair<std::string, std::string>> gitignores;  // folder in the repository, text
        std::string collection;                                       // the private file's folder
        bool ignored;
    };
    const std::string name = "http-client.private.env.json";
    const std::vector<Case> cases = {
        {"a leading slash anchors a line to its own folder", {{"", "/" + name}}, "api", false},
        {"anchored in the collection's own folder", {{"api", "/" + name}}, "api", true},
        {"anchored one folder up", {{"api", "/" + name}}, "api/v1", false},
        {"a path below the .gitignore", {{"", "api/" + name}}, "api", true},
        {"a path below the .gitignore, elsewhere", {{"", "api/" + name}}, "web/api", false},
        {"a path from a deeper .gitignore", {{"api", "v1/" + name}}, "api/v1", true},
        {"a negation with a folder part", {{"", "*.json\n!api/" + name}}, "api", false},
        {"a negation with a folder part, elsewhere", {{"", "*.json\n!api/" + name}}, "web", true},
        {"a negation with a class", {{"", "*.json\n![h]ttp-client.private.env.json"}}, "api", false},
        {"a negation in a deeper folder", {{"", "*.json"}, {"api", "!" + name}}, "api/v1", false},
        {"a deeper .gitignore ignores again", {{"", "!" + name}, {"api", "*.json"}}, "api", true},
        {"one star stays within a folder", {{"", "*/" + name}}, "api", true},
        {"one star stays within a folder, deeper", {{"", "*/" + name}}, "api/v1", false},
        {"a class never matches a slash", {{"", "api[/]" + name}}, "api", false},
        {"a question mark never matches a slash", {{"", "api?" + name}}, "api", false},
        {"double star for any folders", {{"", "api/**/" + name}}, "api/v1/x", true},
        {"double star for no folder", {{"", "api/**/" + name}}, "api", true},
        {"double star below another folder", {{"", "api/**/" + name}}, "web/v1", false},
        {"a leading double star", {{"", "**/v1/" + name}}, "api/v1", true},
        {"everything in a folder", {{"", "api/**"}}, "api/v1", true},
        {"everything in a folder, not the folder's neighbours", {{"", "api/**"}}, "", false},
        {"an ignored folder", {{"", "api/"}}, "api/v1", true},
        {"an ignored folder by its name anywhere", {{"", "v1/"}}, "api/v1", true},
        {"an ignored folder cannot be undone below it",
         {{"", "api/\n!api/v1/" + name}, {"api/v1", "!" + name}},
         "api/v1",
         true},
        {"a folder's contents ignored and the file brought back",
         {{"", "api/*\n!api/" + name}},
         "api",
         false},
        {"a folder's contents ignored, subfolders with them",
         {{"", "api/*\n!api/v1/" + name}},
         "api/v1",
         true},
        {"everything but folders", {{"", "*\n!*/"}}, "api", true},
        {"everything but folders and the file", {{"", "*\n!*/\n!" + name}}, "api", false},
        {"a trailing slash names folders only", {{"", name + "/"}}, "", false},
        {"lines end in CR LF", {{"", "*.json\r\n!api/" + name + "\r\n"}}, "api", false},
        {"a .gitignore that is not UTF-8", {{"", "*.json"}, {"api", "# caf\xE9\n!" + name}}, "api", false},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const fs::path repo = repository("r" + std::to_string(n++));
        for (const auto& [where, text] : c.gitignores) {
            fs::create_directories(repo / where);
            // The added line break ends the last line, since most texts leave it open; a text that
            // already ends in "\r\n" merely gains an empty line.
            std::ofstream(repo / where / ".gitignore", std::ios::binary) << text << '\n';
        }
        // Comes first because git_ignores also creates the collection's folder and the private
        // file.
        EXPECT_EQ(git_ignores(repo, c.collection), c.ignored);
        EXPECT_EQ(private_file_ignored(repo / c.collection), c.ignored);
    }
}

// git does not follow a ".gitignore" that is a symbolic link, and sees a folder reached
// through a link where the link leads.
TEST_F(GitAgreement, LinksAsGitSeesThem) {
    const fs::path repo = repository("repo");
    write("elsewhere/rules", "*.json\n");
    fs::create_directories(repo / "api");
    // The target holds "*.json", so following the link would make the file ignored and both checks
    // below would fail.
    fs::create_symlink(root_ / "elsewhere/rules", repo / "api/.gitignore");
    EXPECT_EQ(git_ignores(repo, "api"), false);
    EXPECT_FALSE(private_file_ignored(repo / "api"));

    write("outside/.gitignore", "*.json\n");
    // The path through the link has outside/.gitignore above it, whose "*.json" would ignore the
    // file. Resolved, the folder is repo/api, and the search ends at repo without meeting that
    // line.
    fs::create_symlink(repo / "api", root_ / "outside/api");
    EXPECT_FALSE(private_file_ignored(root_ / "outside/api"));
    const test_support::ProgramRun run =
        git({"-C", (root_ / "outside/api").string(), "check-ignore", "-q", "http-client.private.env.json"});
    // Started through the link, git works in repo/api and reports the file, created by git_ignores
    // above, as not ignored.
    EXPECT_EQ(run.status, 1) << run.err;
}

}  // namespace
}  // namespace tavelin::env
