/*
 * Runs file operations on a real temporary folder and checks what stays on disk, the error text
 * and the log. The first fixture blocks on one apply_file_op task at a time and flattens its
 * result. The second builds on it: it starts several write_files tasks together on the harness
 * runtime, waits for them to end and then reads the actions they posted from the harness channel.
 * Its tasks share one FileOpOrder unless a test passes null, and their place in line is fixed when
 * write_files is called, not when the task starts. Files, events and actions are compared after
 * the tasks have ended.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <string>
#include <variant>
#include <vector>

#include <sys/stat.h>
#include <asio/co_spawn.hpp>

#include "app/effects/apply_file_op.hpp"
#include "app/effects/write_files.hpp"
#include "tests/effects/files_watch_support.hpp"

namespace tavelin::app::effects {
namespace {

namespace fs = std::filesystem;
using test::CapturingLogger;
using test::TaskHarness;
using test::TempFolder;

FileOp write_op(fs::path path, std::string contents) {
    return FileOp{file_op::Write{std::move(path), std::move(contents)}};
}
FileOp delete_op(fs::path path) {
    return FileOp{file_op::Delete{std::move(path)}};
}
FileOp rename_op(fs::path from, fs::path to) {
    return FileOp{file_op::Rename{std::move(from), std::move(to)}};
}

// The mask drops the file type and keeps the permission, setuid, setgid and sticky bits: a regular
// file's 0100640 becomes 0640. If stat fails, the expectation records it and the zeroed struct
// gives mode 0.
unsigned mode_of(const fs::path& path) {
    struct stat info {};
    EXPECT_EQ(::stat(path.c_str(), &info), 0);
    return info.st_mode & 07777;
}

struct FileOpTest : ::testing::Test {
    // The result of block_on has two layers: whether the task ran to its end, and what the
    // operation itself returned. A missing outer layer fails the test and becomes the error "task
    // failed", so callers have one expected to look at.
    std::expected<void, std::string> apply(FileOp op) {
        auto done = harness.runtime().block_on(
            apply_file_op(std::move(op), harness.runtime().blocking_executor(), log));
        EXPECT_TRUE(done.has_value());
        return done ? *done : std::unexpected(std::string("task failed"));
    }
    // The "file op" events, as (op, ok).
    std::vector<std::pair<std::string, std::string>> file_op_events() const {
        std::vector<std::pair<std::string, std::string>> events;
        // Fields are read by position, the operation's text first and its outcome second. The size
        // expectation does not stop the loop, so at() is what keeps a record with too few fields
        // from being read past its end: it throws instead.
        for (const auto& record : log->records()) {
            if (record.message != "file op") continue;
            EXPECT_EQ(record.level, logging::Level::Debug);
            EXPECT_EQ(record.target, "tavelin_app::effects");
            EXPECT_EQ(record.fields.size(), 2u);
            events.emplace_back(record.fields.at(0).second, record.fields.at(1).second);
        }
        return events;
    }

    // The order of these members matters. dir copies temp's path, so temp must be built first, and
    // destruction runs backwards, so the harness with its runtime is gone before the folder is
    // removed.
    TempFolder temp;
    fs::path dir = temp.path();
    TaskHarness harness;
    std::shared_ptr<CapturingLogger> log = std::make_shared<CapturingLogger>();
};

TEST(TemporaryPath, ReplacesTheExtensionOfTheLastName) {
    // The last extension gives way to .http.tavelin-tmp, whatever it was, and a name without one
    // gets the suffix added. So http-client.env.json loses just .json, and api.http and api.rest
    // in one folder share the same temporary name.
    const std::pair<const char*, const char*> cases[] = {
        {"/c/api.http", "/c/api.http.tavelin-tmp"},
        {"/c/api.rest", "/c/api.http.tavelin-tmp"},
        {"/c/http-client.env.json", "/c/http-client.env.http.tavelin-tmp"},
        {"/c/.tavelin/folder.json", "/c/.tavelin/folder.http.tavelin-tmp"},
        {"/c/README", "/c/README.http.tavelin-tmp"},
        {"/c/.env", "/c/.env.http.tavelin-tmp"},  // a leading dot begins no extension
        {"/c.d/x", "/c.d/x.http.tavelin-tmp"},    // only the last name counts
    };
    for (const auto& [target, expected] : cases) {
        SCOPED_TRACE(target);
        EXPECT_EQ(temporary_path(target), fs::path(expected));
    }
}

TEST_F(FileOpTest, AWriteReplacesTheTargetAndLeavesNoTemporaryFile) {
    // The target exists beforehand, so the write has to replace it. The new text ends in \r\n to
    // show that line endings reach the disk unchanged; the helpers read and write in binary mode.
    test::write_file(dir / "api.http", "GET http://old\n");
    EXPECT_TRUE(apply(write_op(dir / "api.http", "GET http://new\r\n")));
    EXPECT_EQ(test::read_file(dir / "api.http"), "GET http://new\r\n");
    EXPECT_EQ(test::names_in(dir), std::vector<std::string>{"api.http"});
}

TEST_F(FileOpTest, AWriteCreatesMissingFoldersAndTheFile) {
    // Two levels are missing here, new and new/sub. The listing afterwards shows that no temporary
    // file stays behind in a folder the write had to make itself.
    EXPECT_TRUE(apply(write_op(dir / "new" / "sub" / "x.http", "GET http://x\n")));
    EXPECT_EQ(test::read_file(dir / "new" / "sub" / "x.http"), "GET http://x\n");
    EXPECT_EQ(test::names_in(dir / "new" / "sub"), std::vector<std::string>{"x.http"});
}

TEST_F(FileOpTest, AWriteKeepsTheTargetsMode) {
    // The target gets its mode by chmod, which the umask does not alter, so the value to compare
    // with is exact. One file serves all three rounds, each setting its mode afresh before the
    // write. A replacement file that kept its own default mode would fail at least one of them.
    for (const unsigned mode : {0600u, 0640u, 0755u}) {
        SCOPED_TRACE(mode);
        const fs::path target = dir / "http-client.private.env.json";
        test::write_file(target, "{}");
        ASSERT_EQ(::chmod(target.c_str(), mode), 0);
        EXPECT_TRUE(apply(write_op(target, R"({"dev": {"token": "t"}})")));
        EXPECT_EQ(mode_of(target), mode);
        EXPECT_EQ(test::read_file(target), R"({"dev": {"token": "t"}})");
    }
}

// Replacing the name that was passed in would turn the link into a plain file and leave the real
// target old. The write must find the end of the chain and replace the file there, keeping that
// file's mode.
TEST_F(FileOpTest, AWriteThroughASymbolicLinkKeepsTheLink) {
    test::write_file(dir / "real" / "target.http", "old");
    ASSERT_EQ(::chmod((dir / "real" / "target.http").c_str(), 0600), 0);
    fs::create_directories(dir / "c");
    // A relative link is resolved from the folder that holds it, not from the working folder: from
    // c, ../real/target.http leads to dir/real/target.http.
    fs::create_symlink("../real/target.http", dir / "c" / "relative.http");
    fs::create_symlink(dir / "c" / "relative.http", dir / "c" / "chain.http");  // a link to a link

    // The path to follow is chain.http, then relative.http, then real/target.http. The checks
    // below cover both links, the new text and the mode, and the two listings show no temporary
    // file in the links' folder or in the target's.
    EXPECT_TRUE(apply(write_op(dir / "c" / "chain.http", "new")));
    EXPECT_TRUE(fs::is_symlink(dir / "c" / "chain.http"));
    EXPECT_TRUE(fs::is_symlink(dir / "c" / "relative.http"));
    EXPECT_EQ(test::read_file(dir / "real" / "target.http"), "new");
    EXPECT_EQ(mode_of(dir / "real" / "target.http"), 0600u);
    EXPECT_EQ(test::names_in(dir / "real"), std::vector<std::string>{"target.http"});
    EXPECT_EQ(test::names_in(dir / "c"), (std::vector<std::string>{"chain.http", "relative.http"}));
}

TEST_F(FileOpTest, AWriteDoesNotWriteThroughWhateverLiesAtTheTemporaryName) {
    test::write_file(dir / "victim", "keep me");
    // The temporary name of api.http is already taken by a link to victim. Opening that name for
    // writing would follow the link and overwrite victim, so whatever lies there has to be dealt
    // with before any contents are written.
    fs::create_symlink(dir / "victim", dir / "api.http.tavelin-tmp");
    EXPECT_TRUE(apply(write_op(dir / "api.http", "GET http://x\n")));
    EXPECT_EQ(test::read_file(dir / "victim"), "keep me");
    EXPECT_EQ(test::read_file(dir / "api.http"), "GET http://x\n");
    // symlink_status looks at the name itself. A plain exists would follow a link and report a
    // dangling one as absent.
    EXPECT_FALSE(fs::exists(fs::symlink_status(dir / "api.http.tavelin-tmp")));
}

TEST_F(FileOpTest, FailuresNameThePathAndTheSystemsReason) {
    // A plain file where a folder is needed makes the write fail with "Not a directory", whichever
    // user runs the test; a failure set up through permissions would not show for root.
    test::write_file(dir / "plain", "a file, not a folder");
    test::write_file(dir / "taken.http", "b");
    test::write_file(dir / "a.http", "a");
    const std::string d = dir.native();
    // The message names the path the caller gave, not the temporary file or the parent folder. A
    // rename names its source when that is missing, but its destination when that is taken, and
    // then the text is "already exists" in place of a system reason.
    struct Case {
        const char* name;
        FileOp op;
        std::string message;
    } cases[] = {
        {"write below a file", write_op(dir / "plain" / "x.http", "x"), d + "/plain/x.http: Not a directory"},
        {"delete a missing file", delete_op(dir / "gone.http"), d + "/gone.http: No such file or directory"},
        {"rename a missing file", rename_op(dir / "gone.http", dir / "free.http"),
         d + "/gone.http: No such file or directory"},
        {"rename onto a file", rename_op(dir / "a.http", dir / "taken.http"),
         d + "/taken.http already exists"},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The operation is moved out of the case, which is why the table and the loop variable are
        // not const.
        const auto done = apply(std::move(c.op));
        // Stopping here matters: calling error() on an expected that holds a value is undefined.
        ASSERT_FALSE(done.has_value());
        EXPECT_EQ(done.error(), c.message);
    }
    // A refused rename moves nothing.
    EXPECT_EQ(test::read_file(dir / "a.http"), "a");
    EXPECT_EQ(test::read_file(dir / "taken.http"), "b");
}

TEST_F(FileOpTest, RenameAndDeleteDoWhatTheySay) {
    test::write_file(dir / "a.http", "a");
    // The listing shows one name and the contents moved with it, so the rename left no copy under
    // the old name.
    EXPECT_TRUE(apply(rename_op(dir / "a.http", dir / "b.http")));
    EXPECT_EQ(test::names_in(dir), std::vector<std::string>{"b.http"});
    EXPECT_EQ(test::read_file(dir / "b.http"), "a");
    EXPECT_TRUE(apply(delete_op(dir / "b.http")));
    EXPECT_TRUE(test::names_in(dir).empty());
}

TEST_F(FileOpTest, EveryAttemptIsLoggedWithoutTheContents) {
    test::write_file(dir / "taken.http", "b");
    test::write_file(dir / "a.http", "a");
    (void)apply(write_op(dir / "a.http", "secret-token-123"));
    (void)apply(write_op(dir / "taken.http" / "x", "secret-token-123"));
    (void)apply(rename_op(dir / "a.http", dir / "taken.http"));  // refused before trying: no event
    (void)apply(rename_op(dir / "a.http", dir / "c.http"));
    (void)apply(delete_op(dir / "gone.http"));

    const std::string d = dir.native();
    // Five attempts give four events. The rename onto taken.http is refused beforehand and has
    // none, while the delete of a missing file is tried, fails and is logged as false. A write is
    // shown by its path alone, without its contents.
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"Write(\"" + d + "/a.http\")", "true"},
        {"Write(\"" + d + "/taken.http/x\")", "false"},
        {"Rename(\"" + d + "/a.http\", \"" + d + "/c.http\")", "true"},
        {"Delete(\"" + d + "/gone.http\")", "false"},
    };
    EXPECT_EQ(file_op_events(), expected);
    // The search covers the field values of every captured record, not just those of the "file op"
    // events compared above.
    for (const auto& record : log->records()) {
        for (const auto& [name, value] : record.fields)
            EXPECT_EQ(value.find("secret-token"), std::string::npos);
    }
}

// Runs write_files tasks on the workers and waits for all of them.
struct WriteFilesTest : FileOpTest {
    void run_all(std::vector<asio::awaitable<void>> tasks) {
        std::vector<std::future<void>> ends;
        for (auto& task : tasks) {
            // The completion handler shares ownership of the promise, because it may run on a
            // worker long after this pass of the loop has ended. It ignores the exception, so a
            // task that throws counts as ended and shows up only through what it failed to do.
            auto done = std::make_shared<std::promise<void>>();
            ends.push_back(done->get_future());
            asio::co_spawn(harness.runtime().executor(), std::move(task),
                           [done](std::exception_ptr) { done->set_value(); });
        }
        for (auto& end : ends) end.wait();
    }

    // Shared by the tasks of one test. Each test gets a fresh fixture, so no place in line carries
    // over from one test to the next.
    std::shared_ptr<FileOpOrder> order = std::make_shared<FileOpOrder>();
};

TEST_F(WriteFilesTest, AFailedOperationStopsTheRestOfItsListOnly) {
    test::write_file(dir / "plain", "not a folder");
    std::vector<asio::awaitable<void>> tasks;
    // A move: the request's new file cannot be written, so its old file must keep it.
    tasks.push_back(write_files(
        effect::WriteFiles{
            {write_op(dir / "plain" / "moved.http", "GET /r"), write_op(dir / "from.http", "")}, {}},
        order, harness.context(log)));
    tasks.push_back(write_files(effect::WriteFiles{{write_op(dir / "second.http", "GET /2")}, {}}, order,
                                harness.context(log)));
    run_all(std::move(tasks));

    const std::vector<Action> posted = harness.drain();
    // The one action is the first task's error. The second task succeeds and posts nothing, so
    // success can be seen only on disk.
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0], Action(action::Error{dir.native() + "/plain/moved.http: Not a directory"}));
    // Had the list gone on after its first failure, from.http would exist as an empty file.
    EXPECT_FALSE(fs::exists(dir / "from.http"));
    EXPECT_EQ(test::read_file(dir / "second.http"), "GET /2");
}

TEST_F(WriteFilesTest, TasksRunInTheOrderTheyWereMadeWhicheverStartsFirst) {
    // Which task reaches a worker first varies from run to run, so a single round could pass by
    // luck.
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE(round);
        const fs::path target = dir / "api.http";
        // Both tasks write the same target, so its final text tells which ran last. It must be
        // "new", from the task made second.
        auto older =
            write_files(effect::WriteFiles{{write_op(target, "old"), write_op(dir / "x.http", "x")}, {}},
                        order, harness.context(log));
        auto newer =
            write_files(effect::WriteFiles{{write_op(target, "new"), write_op(dir / "y.http", "y")}, {}},
                        order, harness.context(log));
        // Started in the other order on purpose: the place in line was taken when each was made.
        std::vector<asio::awaitable<void>> tasks;
        tasks.push_back(std::move(newer));
        tasks.push_back(std::move(older));
        run_all(std::move(tasks));
        EXPECT_EQ(test::read_file(target), "new");
    }
    // Each task's operations ran together: x.http (the older task's) always right before y.http.
    const auto events = file_op_events();
    // Twenty rounds of two tasks with two writes each make 80 events, since the logger lives as
    // long as the test.
    ASSERT_EQ(events.size(), 80u);
    // Each round fills four places: old api.http, x.http, new api.http, y.http. For the second
    // round i is 4, so x.http must be event 5 and y.http event 7; mixed tasks would shift them.
    for (std::size_t i = 0; i < events.size(); i += 4) {
        EXPECT_NE(events[i + 1].first.find("/x.http"), std::string::npos);
        EXPECT_NE(events[i + 3].first.find("/y.http"), std::string::npos);
    }
}

TEST_F(WriteFilesTest, ARescanFollowsTheOperationsEvenWhenTheyFailed) {
    test::write_file(dir / "plain", "not a folder");
    test::write_file(dir / "a.http", "GET http://a\n");
    std::vector<asio::awaitable<void>> tasks;
    // The second member names the folder to scan once the list is done. The list here holds one
    // write that cannot succeed, because plain is a file.
    tasks.push_back(write_files(effect::WriteFiles{{write_op(dir / "plain" / "x.http", "")}, dir}, order,
                                harness.context()));
    run_all(std::move(tasks));

    const std::vector<Action> posted = harness.drain();
    // Order counts: the error comes first and the loaded collection second, so the scan came after
    // the failed write.
    ASSERT_EQ(posted.size(), 2u);
    EXPECT_TRUE(std::holds_alternative<action::Error>(posted[0]));
    const auto* loaded = std::get_if<action::CollectionLoaded>(&posted[1]);
    // get_if gives null for any other kind of action, so the test stops here before using the
    // pointer.
    ASSERT_NE(loaded, nullptr);
    ASSERT_TRUE(loaded->result.has_value());
    // The folder holds two files, but the collection has one: plain is not taken in as a request
    // file.
    EXPECT_EQ(loaded->result->files.size(), 1u);
    EXPECT_TRUE(loaded->result->files.contains(dir / "a.http"));
}

TEST_F(WriteFilesTest, NothingToDoPostsNothing) {
    std::vector<asio::awaitable<void>> tasks;
    // An empty list and no folder to scan: the task just ends. The second task passes a null
    // order, which write_files accepts; its file is still written.
    tasks.push_back(write_files(effect::WriteFiles{}, order, harness.context()));
    tasks.push_back(
        write_files(effect::WriteFiles{{write_op(dir / "a.http", "a")}, {}}, nullptr, harness.context()));
    run_all(std::move(tasks));
    EXPECT_TRUE(harness.drain().empty());
    EXPECT_EQ(test::read_file(dir / "a.http"), "a");
}

}  // namespace
}  // namespace tavelin::app::effects
