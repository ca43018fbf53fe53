/*
 * Runs a child program with its three standard streams redirected and measures that one run by
 * wall clock, CPU time and peak memory. run_child reports a non-zero exit as an ordinary result;
 * passing that result through checked turns it into an error carrying the child's standard error
 * text.
 */
#include "bench/child_run.hpp"

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <fmt/core.h>

extern char** environ;

namespace tavelin::bench {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Compares only the part before '=', in lower case, so both "HTTPS_PROXY=..." and "no_proxy=..."
// match; an entry without '=' is compared whole.
bool is_proxy_variable(std::string_view entry) {
    std::string name(entry.substr(0, entry.find('=')));
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return name.ends_with("_proxy");
}

}  // namespace

// Runs `program` to its end, standard input from /dev/null, standard output to `out` and
// standard error to `err`; times it from spawn to reaping and takes its own peak memory.
std::expected<ChildRun, std::string> run_child(const fs::path& program, const std::vector<std::string>& args,
                                               const fs::path& out, const fs::path& err) {
    // argv points into these strings, so the vector must be complete before the pointers are taken
    // and must outlive the spawn. The program path itself becomes argv[0].
    std::vector<std::string> owned{program.string()};
    owned.insert(owned.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& arg : owned) argv.push_back(arg.data());
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (char** entry = environ; *entry != nullptr; ++entry)
        if (!is_proxy_variable(*entry)) envp.push_back(*entry);
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    const Clock::time_point start = Clock::now();
    pid_t pid = -1;
    // posix_spawn returns the error number instead of setting errno, and takes the path as given,
    // without searching PATH.
    const int spawned = ::posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return std::unexpected(fmt::format("cannot run {}: {}", program.string(), std::strerror(spawned)));
    int status = 0;
    rusage usage{};
    // wait4 reaps this pid and fills in the usage of that child alone, where getrusage would add
    // up all children reaped so far. A signal can interrupt the wait, hence the retry on EINTR.
    while (::wait4(pid, &status, 0, &usage) < 0) {
        if (errno != EINTR) return std::unexpected(fmt::format("wait4: {}", std::strerror(errno)));
    }
    ChildRun run;
    run.millis = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    // A child ended by signal 9 gives 137.
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    run.max_rss_kib = usage.ru_maxrss;
    const auto millis_of = [](const timeval& t) {
        return static_cast<double>(t.tv_sec) * 1e3 + t.tv_usec / 1e3;
    };
    run.cpu_millis = millis_of(usage.ru_utime) + millis_of(usage.ru_stime);
    return run;
}

std::expected<ChildRun, std::string> checked(std::expected<ChildRun, std::string> run, std::string_view who,
                                             const fs::path& err) {
    // A failure to start or wait passes through unchanged; only a finished run has its status
    // examined.
    if (!run) return run;
    if (run->status != 0)
        return std::unexpected(fmt::format("{} exited with {}: {}", who, run->status, read_text(err)));
    return run;
}

// A file that cannot be opened yields an empty string, the same as an empty file.
std::string read_text(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace tavelin::bench
