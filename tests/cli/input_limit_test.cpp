// What the built `tavelin` reads as FILE, met as a user meets it: pipes (`<(...)`) are read,
// while a device, an endless pipe or a file over the size limit is refused with an error
// that names it, and a large file's parsed form stays within a small multiple of its size.
//
// The runs that could grow without bound run under an address-space limit, so that a
// regression ends the run (bad_alloc) instead of taking the machine's memory.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

#include "core/files/read_file.hpp"
#include "tests/cli/run_support.hpp"

extern char** environ;

namespace tavelin::run_test {
namespace {

namespace fs = std::filesystem;
using test_support::ProgramRun;

// Far above what any case needs once fixed (about 200 MiB for threads and libraries, and
// the 64 MiB limit twice over), far below what each took without the fixes.
constexpr std::uint64_t address_space_kib = std::uint64_t{2} << 20;

struct LimitedRun {
    ProgramRun run;
    long max_rss_kib = 0;  // the program's own peak resident memory
};

std::string read_all(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// `command` in bash, with "$T" the built program, under the address-space limit; bash
// `exec`s the program, so the memory reported is the program's. The address sanitizer
// reserves terabytes of address space, so its build runs without the limit.
LimitedRun shell(const std::string& command, const Workspace& workspace) {
#if defined(__SANITIZE_ADDRESS__)
    const std::string script = command;
#else
    const std::string script = "ulimit -v " + std::to_string(address_space_kib) + " && " + command;
#endif
    const fs::path out = workspace.path() / ".out", err = workspace.path() / ".err";
    const std::string program = std::string("T=") + TAVELIN_BINARY;
    std::vector<std::string> owned = {"/bin/bash", "-c", script, "bash"};
    std::vector<char*> argv;
    for (std::string& arg : owned) argv.push_back(arg.data());
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (char** entry = environ; *entry != nullptr; ++entry) envp.push_back(*entry);
    envp.push_back(const_cast<char*>(program.c_str()));
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    posix_spawn_file_actions_addchdir_np(&actions, workspace.path().c_str());
    pid_t pid = -1;
    const int spawned = ::posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    LimitedRun result;
    if (spawned != 0) {
        ADD_FAILURE() << "cannot run bash: " << std::strerror(spawned);
        return result;
    }
    int status = 0;
    rusage usage{};
    while (::wait4(pid, &status, 0, &usage) < 0) {
        if (errno != EINTR) {
            ADD_FAILURE() << "wait4: " << std::strerror(errno);
            return result;
        }
    }
    result.run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    result.run.out = read_all(out);
    result.run.err = read_all(err);
    result.max_rss_kib = usage.ru_maxrss;
    return result;
}

const std::string too_large = "larger than the limit of 64 MiB";

TEST(InputLimit, ADeviceBehindALinkIsRefusedWithoutGrowing) {
    const Workspace workspace;
    fs::create_symlink("/dev/zero", workspace.path() / "z.http");
    for (const char* subcommand : {"run", "curl"}) {
        SCOPED_TRACE(subcommand);
        const ProgramRun run = shell(std::string("exec \"$T\" ") + subcommand + " z.http", workspace).run;
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, "error: reading z.http: " + too_large + "\n");
    }
}

TEST(InputLimit, AnEndlessPipeIsRefusedWithoutGrowing) {
    const Workspace workspace;
    const ProgramRun file = shell("exec \"$T\" run <(yes 2>/dev/null)", workspace).run;
    EXPECT_EQ(file.status, 1);
    EXPECT_EQ(file.out, "");
    EXPECT_TRUE(std::regex_match(file.err, std::regex("error: reading /dev/fd/[0-9]+: " + too_large + "\n")))
        << file.err;

    // Standard input, for the command of `import curl`, has the same limit.
    const ProgramRun input = shell("yes curl 2>/dev/null | \"$T\" import curl", workspace).run;
    EXPECT_EQ(input.status, 1);
    EXPECT_EQ(input.out, "");
    EXPECT_EQ(input.err, "error: " + too_large + "\n");
}

TEST(InputLimit, AFileOverTheLimitIsRefusedUnread) {
    const Workspace workspace;
    const fs::path big = workspace.write("big.http", "");
    fs::resize_file(big, files::max_file_size + 1);  // sparse: it takes no room on disk
    const ProgramRun over = shell("exec \"$T\" run big.http", workspace).run;
    EXPECT_EQ(over.status, 1);
    EXPECT_EQ(over.out, "");
    EXPECT_EQ(over.err, "error: reading big.http: " + too_large + "\n");

    // At the limit the file is read and parsed; the unknown environment stops the run after.
    fs::resize_file(big, files::max_file_size);
    const ProgramRun at_limit = shell("exec \"$T\" curl --env none big.http", workspace).run;
    EXPECT_EQ(at_limit.status, 1);
    EXPECT_EQ(at_limit.err, "error: unknown environment `none` (have: )\n");
}

// 8 MiB of bare separator lines: two million blocks without a request. Each costs its
// line and its place in the list of blocks; a block that held room for a request took
// 114 times the size of the file.
TEST(InputLimit, ManyEmptyBlocksParseInASmallMultipleOfTheirSize) {
    const Workspace workspace;
    constexpr std::size_t size = 8 << 20;
    std::string text;
    text.reserve(size);
    while (text.size() < size) text += "###\n";
    workspace.write("separators.http", text);
    workspace.write("one.http", "###\n");

    const LimitedRun small = shell("exec \"$T\" curl one.http", workspace);
    EXPECT_EQ(small.run.err, "error: one.http has no requests\n");
    const LimitedRun large = shell("exec \"$T\" curl separators.http", workspace);
    EXPECT_EQ(large.run.status, 1);
    EXPECT_EQ(large.run.out, "");
    EXPECT_EQ(large.run.err, "error: separators.http has no requests\n");
#if !defined(__SANITIZE_ADDRESS__)  // its allocator pads and holds back every allocation
    const long grown_kib = large.max_rss_kib - small.max_rss_kib;
    EXPECT_LT(grown_kib, 32 * static_cast<long>(size / 1024)) << "grew by " << grown_kib << " KiB";
#endif
}

TEST(InputLimit, APipeIsReadLikeAFile) {
    const Workspace workspace;
    const ProgramRun printed =
        shell(R"(exec "$T" curl <(printf 'GET http://example.test/a\n###\nGET http://example.test/b\n'))",
              workspace)
            .run;
    EXPECT_EQ(printed.status, 0) << printed.err;
    EXPECT_EQ(printed.out,
              "curl --compressed http://example.test/a -L\n"
              "curl --compressed http://example.test/b -L\n");
    EXPECT_EQ(printed.err, "");

    const ProgramRun sent =
        shell("exec \"$T\" run --body-only <(printf 'GET %s\\n' " + httpbin().url("/anything/piped") + ")",
              workspace)
            .run;
    EXPECT_EQ(sent.status, 0) << sent.err;
    EXPECT_NE(sent.out.find("/anything/piped"), std::string::npos) << sent.out;
}

// Every request of a long file is found by its number and by its name, in file order.
TEST(InputLimit, ALongFileIsPrintedWholeAndSearchedToItsEnd) {
    const Workspace workspace;
    constexpr int count = 3000;
    std::string text = "# leading block without a request\n\n";
    std::string expected;
    for (int i = 0; i < count; ++i) {
        if (i % 10 == 0) text += "###\n# a block without a request\n\n";
        text += "### r" + std::to_string(i) + "\nGET http://example.test/" + std::to_string(i) + "\n\n";
        expected += "curl --compressed http://example.test/" + std::to_string(i) + " -L\n";
    }
    workspace.write("long.http", text);

    const ProgramRun all = tavelin({"curl", "long.http"}, {.cwd = workspace.path()});
    EXPECT_EQ(all.status, 0) << all.err;
    EXPECT_EQ(all.out, expected);

    const ProgramRun last = tavelin({"curl", "--name", "r2999", "long.http"}, {.cwd = workspace.path()});
    EXPECT_EQ(last.status, 0) << last.err;
    EXPECT_EQ(last.out, "curl --compressed http://example.test/2999 -L\n");
}

}  // namespace
}  // namespace tavelin::run_test
