/*
 * Runs a program and collects its exit status and both outputs. Two pipes are made first, then the
 * child is spawned with their write ends as its standard output and error. The parent closes its
 * own copies of those ends, reads both pipes side by side until each is finished, and reaps the
 * child last. The small owner types at the top release descriptors and spawn settings on each
 * return path.
 */
#include "platform/child_process.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <utility>

extern char** environ;  // NOLINT(readability-redundant-declaration)

namespace tavelin::platform {

namespace {

std::error_code last_error() {
    return {errno, std::system_category()};
}

class Fd {
  public:
    Fd() = default;
    explicit Fd(int fd) noexcept : fd_(fd) {}
    // The source is left at -1, which reset() skips, so a descriptor is closed by one owner alone.
    Fd(Fd&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    Fd& operator=(Fd&&) = delete;
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    ~Fd() { reset(); }
    int get() const noexcept { return fd_; }
    void reset() noexcept {
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
    }

  private:
    int fd_ = -1;
};

struct Pipe {
    Fd read;
    Fd write;
};

std::expected<Pipe, std::error_code> make_pipe() {
    int fds[2];
    // Close-on-exec: only the dup2 copies reach the child, so no other child holds a write end
    // open and keeps our reader waiting.
    if (::pipe2(fds, O_CLOEXEC) != 0) return std::unexpected(last_error());
    return Pipe{Fd(fds[0]), Fd(fds[1])};
}

class SpawnSetup {
  public:
    SpawnSetup() {
        ::posix_spawn_file_actions_init(&actions_);
        ::posix_spawnattr_init(&attr_);
    }
    SpawnSetup(const SpawnSetup&) = delete;
    SpawnSetup& operator=(const SpawnSetup&) = delete;
    ~SpawnSetup() {
        ::posix_spawn_file_actions_destroy(&actions_);
        ::posix_spawnattr_destroy(&attr_);
    }
    posix_spawn_file_actions_t actions_;
    posix_spawnattr_t attr_;
};

// Reads what is there; false at the end of the output or on an error.
bool drain(int fd, std::string& into) {
    std::array<char, 8192> buffer;
    const ssize_t n = ::read(fd, buffer.data(), buffer.size());
    // An interrupted or not yet ready read is no end of output: true keeps the descriptor in the
    // poll set for another try.
    if (n < 0) return errno == EINTR || errno == EAGAIN;
    if (n == 0) return false;
    // Once the limit is near, only the part that fits is kept: with 1,048,000 bytes stored, room
    // is 576, so a read of 8192 bytes adds 576 and the rest is discarded. When full, room is 0 and
    // reading still continues.
    const std::size_t room = max_captured - std::min(max_captured, into.size());
    into.append(buffer.data(), std::min(room, static_cast<std::size_t>(n)));
    return true;
}

}  // namespace

std::expected<ChildResult, std::error_code> run_child(const std::filesystem::path& program,
                                                      const std::vector<std::string>& args) {
    auto out = make_pipe();
    if (!out) return std::unexpected(out.error());
    auto err = make_pipe();
    if (!err) return std::unexpected(err.error());

    SpawnSetup setup;
    ::posix_spawn_file_actions_addopen(&setup.actions_, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    ::posix_spawn_file_actions_adddup2(&setup.actions_, out->write.get(), STDOUT_FILENO);
    ::posix_spawn_file_actions_adddup2(&setup.actions_, err->write.get(), STDERR_FILENO);
    // The caller's thread may block signals or ignore SIGPIPE; the child starts as a program
    // started from a terminal would.
    sigset_t none;
    sigset_t all;
    ::sigemptyset(&none);
    ::sigfillset(&all);
    ::posix_spawnattr_setsigmask(&setup.attr_, &none);
    ::posix_spawnattr_setsigdefault(&setup.attr_, &all);
    ::posix_spawnattr_setflags(&setup.attr_, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    std::vector<char*> argv;
    std::string name = program.filename().string();
    argv.push_back(name.data());
    // The argument array needs pointers to writable characters, hence the copies. Both name and
    // owned must outlive the spawn call and stay unchanged once their pointers are taken.
    std::vector<std::string> owned(args);
    for (std::string& arg : owned) argv.push_back(arg.data());
    argv.push_back(nullptr);

    pid_t pid = -1;
    const int spawned =
        ::posix_spawn(&pid, program.c_str(), &setup.actions_, &setup.attr_, argv.data(), environ);
    // posix_spawn returns the error number itself, so errno is not consulted here.
    if (spawned != 0) return std::unexpected(std::error_code(spawned, std::system_category()));
    // While the parent holds a write end, its reader never sees the end of the output and the loop
    // below would not finish.
    out->write.reset();
    err->write.reset();

    ChildResult result;
    std::array<pollfd, 2> fds{pollfd{out->read.get(), POLLIN, 0}, pollfd{err->read.get(), POLLIN, 0}};
    std::array<std::string*, 2> into{&result.out, &result.err};
    // Both pipes are watched together. Reading one to its end first could hang: the child may
    // block on the other, full pipe and so never close the first.
    while (fds[0].fd >= 0 || fds[1].fd >= 0) {
        if (::poll(fds.data(), fds.size(), -1) < 0) {
            if (errno == EINTR) continue;
            break;  // cannot happen with valid descriptors; the wait below still reaps the child
        }
        for (std::size_t i = 0; i < fds.size(); ++i) {
            // Any event leads to a read, not just POLLIN: a hang-up without data makes read return
            // 0, which retires the descriptor.
            if (fds[i].fd < 0 || fds[i].revents == 0) continue;
            if (!drain(fds[i].fd, *into[i])) fds[i].fd = -1;  // a negative fd is skipped by poll
        }
    }

    int status = 0;
    while (::waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) return std::unexpected(last_error());
    }
    if (WIFSIGNALED(status)) {
        result.signalled = true;
        result.status = WTERMSIG(status);
    } else {
        // Without WUNTRACED, waitpid reports just children that have ended, so one not killed by a
        // signal has exited and its status is valid.
        result.status = WEXITSTATUS(status);
    }
    return result;
}

}  // namespace tavelin::platform
