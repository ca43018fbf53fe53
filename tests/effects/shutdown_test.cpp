// The end of the windowed program with a transfer still hanging: the process exits with the
// status it was given, soon, and without a crash, whether its threads end in time or not.

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "tests/effects/fakes/harness.hpp"

extern char** environ;

namespace tavelin::app::effects {
namespace {

struct ChildRun {
    bool ended = false;  // false: still running at the guard, and killed
    int status = -1;     // the exit status; 128 + the signal when a signal ended it
    std::string out;
};

// Runs the shutdown child with its output in a file, killing it when it outlives the guard.
ChildRun run_child(const std::vector<std::string>& args, const std::filesystem::path& out_file) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, out_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    std::vector<std::string> owned{TAVELIN_SHUTDOWN_CHILD};
    owned.insert(owned.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& arg : owned) argv.push_back(arg.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    const int spawned = ::posix_spawn(&pid, owned[0].c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ChildRun run;
    if (spawned != 0) {
        ADD_FAILURE() << "cannot start " << owned[0];
        return run;
    }
    int status = 0;
    run.ended = fakes::eventually([&] { return ::waitpid(pid, &status, WNOHANG) == pid; });
    if (!run.ended) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &status, 0);
    }
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    std::ifstream in(out_file);
    run.out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return run;
}

struct ShutdownCase {
    const char* mode;
    const char* budget_ms;
    // Whether the shutdown ends the process itself; none: either may happen.
    std::optional<bool> ended_here;
};

TEST(Shutdown, AHangingTransferNeitherCrashesNorHoldsUpTheExit) {
    const ShutdownCase cases[] = {
        // A blocking call deaf to the cancel never ends: the process is ended at once.
        {"stuck", "1000", true},
        // A transfer that ends on its cancel lets the threads end; the budget is generous so that
        // a slow machine cannot turn this into the other path.
        {"hang", "60000", false},
        // libcurl notices the cancel at its next progress call, within the second or not.
        {"curl", "1000", std::nullopt},
    };
    const fakes::TempFolder folder;
    for (const ShutdownCase& c : cases) {
        SCOPED_TRACE(c.mode);
        const ChildRun run = run_child({c.mode, "7", c.budget_ms}, folder.path() / "out.txt");
        ASSERT_TRUE(run.ended) << "still running at the guard";
        EXPECT_EQ(run.status, 7) << run.out;
        const bool flushed = run.out.find("log flushed\n") != std::string::npos;
        const bool returned = run.out.find("ended in time\n") != std::string::npos;
        EXPECT_NE(flushed, returned) << run.out;
        if (c.ended_here) {
            EXPECT_EQ(flushed, *c.ended_here) << run.out;
        }
    }
}

}  // namespace
}  // namespace tavelin::app::effects
