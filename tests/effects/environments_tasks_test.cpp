// Loading a collection's environments with the .gitignore offer, and adding the private file
// to .gitignore without ever losing what the file held.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

#include "app/effects/environments_tasks.hpp"
#include "core/env/file_names.hpp"
#include "tests/effects/env_dialogs_harness.hpp"

namespace tavelin::app::effects {
namespace {

namespace fs = std::filesystem;

using test::describe;
using test::read_bytes;
using test::TaskRunner;
using test::TempDir;
using test::write_bytes;

constexpr std::string_view public_json = R"({"dev": {"host": "localhost"}})";
constexpr std::string_view private_json = R"({"dev": {"token": "s3cret"}})";

// The collection is the root of a repository, so that no .gitignore above the test's
// temporary folder takes part.
fs::path make_collection(const TempDir& dir) {
    // create_directories makes `api` on the way to `.git`. The root has to exist before a case
    // sets up its files, since mkfifo() creates no parent folders.
    const fs::path root = dir.path() / "api";
    fs::create_directories(root / ".git");
    return root;
}

// Each case checks the pair the task loads: the environments first, then whether to offer the
// .gitignore entry. The offer stands in two of the six cases: with no .gitignore at all, and with
// one that lists only `node_modules`. An exact line and the pattern `*.private.env.json` both turn
// it off, and a public file alone does not raise it.
TEST(EnvironmentsTasks, TheOfferStandsExactlyWhenThePrivateFileExistsAndNothingIgnoresIt) {
    struct Case {
        std::string name;
        std::vector<std::pair<std::string, std::string>> files;
        bool offer;
    };
    const std::vector<Case> cases{
        {"no environments files", {}, false},
        {"public file only", {{"http-client.env.json", std::string(public_json)}}, false},
        {"private file, no .gitignore", {{"http-client.private.env.json", std::string(private_json)}}, true},
        {"private file, .gitignore about something else",
         {{"http-client.private.env.json", std::string(private_json)}, {".gitignore", "node_modules\n"}},
         true},
        {"private file ignored",
         {{"http-client.private.env.json", std::string(private_json)},
          {".gitignore", "node_modules\nhttp-client.private.env.json\n"}},
         false},
        {"private file ignored by a pattern",
         {{"http-client.private.env.json", std::string(private_json)},
          {".gitignore", "*.private.env.json\n"}},
         false},
    };
    // A new runner and folder for each case: the channel starts empty and no file is left over, so
    // what is posted belongs to this case alone.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TaskRunner runner;
        TempDir dir;
        const fs::path root = make_collection(dir);
        for (const auto& [name, text] : c.files) write_bytes(root / name, text);
        // run() returns only after the task has ended, so the list is complete. Its size is
        // asserted before `posted[0]` is touched.
        const std::vector<Action> posted = runner.run(load_environments({root}, runner.context()));
        ASSERT_EQ(posted.size(), 1u) << describe(posted);
        const auto* loaded = std::get_if<action::EnvironmentsLoaded>(&posted[0]);
        ASSERT_NE(loaded, nullptr) << describe(posted);
        EXPECT_EQ(loaded->root, root);
        ASSERT_TRUE(loaded->result.has_value()) << loaded->result.error();
        EXPECT_EQ(loaded->result->second, c.offer);
        // The expected value comes from a direct load of the same folder, so the table needs no
        // parsed environments. It is dereferenced unchecked: the files of a new case must load
        // without error.
        EXPECT_EQ(loaded->result->first, *env::Environments::load(root));
    }
}

TEST(EnvironmentsTasks, ABrokenFileIsAnErrorThatNamesIt) {
    TaskRunner runner;
    TempDir dir;
    const fs::path root = make_collection(dir);
    // The text stops right after the colon, so the value is absent and the object is not closed.
    write_bytes(root / env::private_file_name, "{\"dev\": ");
    const std::vector<Action> posted = runner.run(load_environments({root}, runner.context()));
    ASSERT_EQ(posted.size(), 1u) << describe(posted);
    const auto& loaded = std::get<action::EnvironmentsLoaded>(posted[0]);
    ASSERT_FALSE(loaded.result.has_value());
    // Compares only the start, the full path and ": ", and leaves the wording of the parse error
    // open.
    EXPECT_TRUE(loaded.result.error().starts_with((root / env::private_file_name).string() + ": "))
        << loaded.result.error();
}

TEST(EnvironmentsTasks, AddingToGitignoreAppendsOneLine) {
    struct Case {
        std::string name;
        std::optional<std::string> before;  // none: no .gitignore
        std::string after;
    };
    // A line end goes in front only when the file has content that does not end with one:
    // `node_modules` gains one, an empty file does not. The added line ends with a bare LF even
    // among CRLF lines. The byte strings need explicit lengths because the NUL would otherwise end
    // them: 4 bytes + LF + 28 for the name + LF = 34.
    const std::vector<Case> cases{
        {"no .gitignore", std::nullopt, "http-client.private.env.json\n"},
        {"empty .gitignore", "", "http-client.private.env.json\n"},
        {"ends with a line end", "node_modules\n", "node_modules\nhttp-client.private.env.json\n"},
        {"no final line end", "node_modules", "node_modules\nhttp-client.private.env.json\n"},
        {"CRLF lines", "a\r\nb\r\n", "a\r\nb\r\nhttp-client.private.env.json\n"},
        // Not text: still appended to, and every byte kept.
        {"bytes that are not UTF-8", std::string("\xff\xfe\x00z", 4),
         std::string("\xff\xfe\x00z\nhttp-client.private.env.json\n", 34)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TaskRunner runner;
        TempDir dir;
        const fs::path root = make_collection(dir);
        // nullopt leaves the file out, while "" creates one of zero bytes; the two are different
        // starts with the same expected end.
        if (c.before) write_bytes(root / ".gitignore", *c.before);
        const std::vector<Action> posted = runner.run(add_to_gitignore({root}, runner.context()));
        EXPECT_EQ(posted,
                  std::vector<Action>{action::Info{"Added http-client.private.env.json to .gitignore"}})
            << describe(posted);
        EXPECT_EQ(read_bytes(root / ".gitignore"), c.after);
    }
}

TEST(EnvironmentsTasks, AGitignoreThatCannotBeReadIsLeftAsItWasAndTheErrorShown) {
    struct Case {
        std::string name;
        std::function<void(const fs::path&)> make;
        std::string reason;
        std::function<void(const fs::path&)> check;
    };
    // The path does not exist yet when `make` runs, and `check` runs after the task. An ASSERT
    // inside these lambdas leaves only the lambda, so the rest of the loop body still runs after a
    // failed mkfifo().
    std::vector<Case> cases{
        {"a folder", [](const fs::path& p) { fs::create_directories(p / "keep"); }, "Is a directory",
         [](const fs::path& p) { EXPECT_TRUE(fs::is_directory(p / "keep")); }},
        // Opening it must not wait for a writer.
        {"a FIFO", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0); }, "not a regular file",
         [](const fs::path& p) { EXPECT_TRUE(fs::is_fifo(p)); }},
    };
    // Permissions do not hold back the superuser.
    if (::geteuid() != 0) {
        // Added at run time because it depends on the user: for the superuser the read would
        // succeed and the expected error would not come.
        cases.push_back({"no permission to read",
                         [](const fs::path& p) {
                             write_bytes(p, "secret-dir/");
                             // Replaces the whole mode, leaving 0200. The file can still be
                             // written, so a task that appended without being able to read would
                             // change it, and the check below would show that.
                             fs::permissions(p, fs::perms::owner_write);
                         },
                         "Permission denied",
                         [](const fs::path& p) {
                             // Reading has to be allowed again first: read_bytes() gives an empty
                             // string for a file it cannot open, and the comparison would fail for
                             // the wrong reason.
                             fs::permissions(p, fs::perms::owner_read | fs::perms::owner_write);
                             EXPECT_EQ(read_bytes(p), "secret-dir/");
                         }});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TaskRunner runner;
        TempDir dir;
        const fs::path root = make_collection(dir);
        const fs::path path = root / ".gitignore";
        c.make(path);
        const std::vector<Action> posted = runner.run(add_to_gitignore({root}, runner.context()));
        // Compares the whole list, so a success message posted beside the error would fail too.
        EXPECT_EQ(posted, std::vector<Action>{action::Error{path.string() + ": " + c.reason}})
            << describe(posted);
        c.check(path);
    }
}

TEST(EnvironmentsTasks, AddingToAFolderThatIsGoneIsAnError) {
    TaskRunner runner;
    TempDir dir;
    // Named but not created, so the task finds no folder to put the file in.
    const fs::path root = dir.path() / "gone";
    const std::vector<Action> posted = runner.run(add_to_gitignore({root}, runner.context()));
    EXPECT_EQ(posted, std::vector<Action>{action::Error{(root / ".gitignore").string() +
                                                        ": No such file or directory"}})
        << describe(posted);
    // The task must not create the missing folder on its way to the file.
    EXPECT_FALSE(fs::exists(root));
}

}  // namespace
}  // namespace tavelin::app::effects
