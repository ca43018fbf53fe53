/*
 * Runs a program to its end and collects its exit status and what it wrote. run_captured connects
 * the child to three pipes through posix_spawn file actions, closes its own copies of the child's
 * ends, then serves all streams in one poll loop before it reaps the child. A descriptor of -1
 * marks a finished stream: poll passes over it, and the loop ends once all three are -1.
 */
#include "tests/support/program.hpp"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <array>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <stdexcept>

extern char** environ;

namespace tavelin::test_support {
namespace {

struct Pipe {
    int read = -1, write = -1;
    Pipe() {
        int fds[2];
        // O_CLOEXEC keeps the original pipe ends out of the spawned program. The dup2 actions make
        // copies without that flag, so the child holds the pipes only as descriptors 0 to 2.
        if (::pipe2(fds, O_CLOEXEC) != 0) throw std::runtime_error("pipe2 failed");
        read = fds[0];
        write = fds[1];
    }
};

void close_fd(int& fd) {
    if (fd >= 0) ::close(fd);
    fd = -1;
}

}  // namespace

ProgramRun run_captured(const std::filesystem::path& program, const std::vector<std::string>& args,
                        const ProgramInput& input) {
    // The child may exit without reading its input; a closed pipe must not end the test.
    std::signal(SIGPIPE, SIG_IGN);
    Pipe in, out, err;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (input.stdin_text) {
        posix_spawn_file_actions_adddup2(&actions, in.read, STDIN_FILENO);
    } else {
        posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    }
    posix_spawn_file_actions_adddup2(&actions, out.write, STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, err.write, STDERR_FILENO);
    if (input.cwd) posix_spawn_file_actions_addchdir_np(&actions, input.cwd->c_str());

    std::vector<std::string> owned{program.string()};
    owned.insert(owned.end(), args.begin(), args.end());
    std::vector<char*> argv;
    // Pointers are taken only once `owned` is complete, because a later insertion could move the
    // strings and leave them dangling.
    for (auto& arg : owned) argv.push_back(arg.data());
    argv.push_back(nullptr);
    std::vector<std::string> env_owned;
    for (char** e = environ; *e != nullptr; ++e) env_owned.emplace_back(*e);
    env_owned.insert(env_owned.end(), input.env.begin(), input.env.end());
    std::vector<char*> envp;
    for (auto& e : env_owned) envp.push_back(e.data());
    envp.push_back(nullptr);

    pid_t pid = -1;
    const int spawned = ::posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    // The parent must drop the child's ends. While it held out.write or err.write, read would
    // never report the end of output, and while it held in.read, a child that had gone would not
    // make write fail.
    close_fd(in.read);
    close_fd(out.write);
    close_fd(err.write);
    if (spawned != 0) throw std::runtime_error(std::string("posix_spawn failed: ") + std::strerror(spawned));

    // Feed standard input and drain both outputs together, so that no pipe fills and blocks.
    ProgramRun result;
    const std::string stdin_text = input.stdin_text.value_or("");
    std::size_t fed = 0;
    if (!input.stdin_text || stdin_text.empty()) close_fd(in.write);
    std::array<char, 65536> buffer{};
    while (out.read >= 0 || err.read >= 0 || in.write >= 0) {
        std::array<pollfd, 3> fds{pollfd{out.read, POLLIN, 0}, pollfd{err.read, POLLIN, 0},
                                  pollfd{in.write, POLLOUT, 0}};
        if (::poll(fds.data(), fds.size(), -1) < 0) {
            if (errno == EINTR) continue;
            throw std::runtime_error("poll failed");
        }
        if (fds[2].revents != 0) {
            const ssize_t n = ::write(in.write, stdin_text.data() + fed, stdin_text.size() - fed);
            if (n > 0) fed += static_cast<std::size_t>(n);
            if ((n < 0 && errno != EINTR) || fed == stdin_text.size()) close_fd(in.write);
        }
        for (int i = 0; i < 2; ++i) {
            if (fds[i].revents == 0) continue;
            int& fd = i == 0 ? out.read : err.read;
            std::string& sink = i == 0 ? result.out : result.err;
            const ssize_t n = ::read(fd, buffer.data(), buffer.size());
            if (n > 0) {
                sink.append(buffer.data(), static_cast<std::size_t>(n));
                // The limit is checked after a whole read, so the result can hold more: with a
                // limit of 10 and a first read of 4096 bytes, result.out keeps all 4096.
                if (i == 0 && input.stop_reading_after && result.out.size() >= *input.stop_reading_after) {
                    close_fd(out.read);
                }
            } else if (n == 0 || errno != EINTR) {
                close_fd(fd);
            }
        }
    }
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    // An exit code of 3 gives 3; an end by SIGKILL (9) gives 137.
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return result;
}

}  // namespace tavelin::test_support
