/*
 * Decides whether the desktop wants a dark look by running dbus-send as a child process and,
 * failing a clear answer, by looking at an environment variable. desktop_prefers_dark drives it:
 * read_portal_color_scheme collects the child's output through run_for_output and hands it to
 * parse_portal_reply, then system_prefers_dark weighs the number against the theme name. Each
 * failure on the way becomes an empty optional, so the decision falls through to the next source.
 */
#include "app/ui/toolkit/desktop_scheme.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

extern char** environ;  // NOLINT: POSIX declares it only here

namespace tavelin::app::ui::toolkit {

namespace {

std::string lower(std::string_view text) {
    std::string out(text);
    // The lambda takes unsigned char because std::tolower is undefined for negative values, which
    // a plain char above 0x7F can be.
    std::ranges::transform(out, out.begin(),
                           [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

const char* environment(const char* name) {
    // Read on the UI thread before anything else might set the environment.
    return std::getenv(name);  // NOLINT(concurrency-mt-unsafe)
}

// Everything the child writes to standard output until it ends or the time is up.
std::optional<std::string> run_for_output(std::vector<std::string> args, std::chrono::milliseconds limit) {
    int pipe_fds[2];
    // Close-on-exec keeps both pipe ends out of the child; the copy that dup2 makes on standard
    // output does not carry the flag.
    if (::pipe2(pipe_fds, O_CLOEXEC) != 0) return std::nullopt;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipe_fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    // Points into the strings of `args`, which must stay unchanged until the spawn; the list ends
    // with a null pointer.
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    const int spawned = ::posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    // The parent's write end is closed next, on success or failure: while it is open, read would
    // never report end of file.
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipe_fds[1]);
    if (spawned != 0) {
        ::close(pipe_fds[0]);
        return std::nullopt;
    }

    // Ends up below 4608 bytes: a chunk of at most 512 is added only while fewer than 4096 are
    // held. Later chunks are read and dropped, so the child does not block on a full pipe.
    std::string output;
    // One deadline for all reads: with a limit of 500 ms and 200 ms used, the next poll waits 300
    // ms at most.
    const auto deadline = std::chrono::steady_clock::now() + limit;
    bool ended = false;
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) break;
        pollfd fd{pipe_fds[0], POLLIN, 0};
        if (::poll(&fd, 1, static_cast<int>(left.count())) <= 0) break;
        std::array<char, 512> buffer;
        const ssize_t got = ::read(pipe_fds[0], buffer.data(), buffer.size());
        if (got <= 0) {
            ended = got == 0;
            break;
        }
        // A reply is a line; more than this is not one.
        if (output.size() < 4096) output.append(buffer.data(), static_cast<std::size_t>(got));
    }
    ::close(pipe_fds[0]);
    // `ended` is set only at end of file; after a timeout or an error the child is killed so that
    // the wait below can finish.
    if (!ended) ::kill(pid, SIGKILL);
    int status = 0;
    // Reaps the child so that no zombie is left, and tries again when a signal interrupts the
    // wait.
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (!ended || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
    return output;
}

}  // namespace

bool system_prefers_dark(std::optional<std::uint32_t> portal, std::optional<std::string_view> gtk_theme) {
    // Only 1 and 2 settle it. With 0 or any other number the theme name decides: 0 and "Arc-Dark"
    // give true.
    if (portal == 1u) return true;
    if (portal == 2u) return false;
    // GTK_THEME names a theme and, after a colon, its variant: "Adwaita:dark", "Arc-Dark".
    if (gtk_theme) return lower(*gtk_theme).find("dark") != std::string::npos;
    return false;
}

std::optional<std::uint32_t> parse_portal_reply(std::string_view reply) {
    // Takes the last "uint32", then skips its 6 characters and the blanks: "variant variant uint32
    // 1" leaves "1".
    const std::size_t at = reply.rfind("uint32");
    if (at == std::string_view::npos) return std::nullopt;
    std::string_view rest = reply.substr(at + 6);
    while (!rest.empty() && (rest.front() == ' ' || rest.front() == '\t')) rest.remove_prefix(1);
    std::uint32_t value = 0;
    std::size_t digits = 0;
    // Nine digits at most, so the largest value, 999999999, fits in 32 bits.
    while (digits < rest.size() && digits < 9 &&
           std::isdigit(static_cast<unsigned char>(rest[digits])) != 0) {
        value = value * 10 + static_cast<std::uint32_t>(rest[digits] - '0');
        ++digits;
    }
    if (digits == 0) return std::nullopt;
    return value;
}

std::optional<std::uint32_t> read_portal_color_scheme() {
    const char* bus = environment("DBUS_SESSION_BUS_ADDRESS");
    if (bus == nullptr || *bus == '\0') return std::nullopt;
    // dbus-send's own timeout of 400 ms is shorter than the 500 ms limit, which lets it give up by
    // itself before it would be killed.
    const auto reply = run_for_output(
        {"dbus-send", "--session", "--print-reply=literal", "--reply-timeout=400",
         "--dest=org.freedesktop.portal.Desktop", "/org/freedesktop/portal/desktop",
         "org.freedesktop.portal.Settings.Read", "string:org.freedesktop.appearance", "string:color-scheme"},
        std::chrono::milliseconds(500));
    if (!reply) return std::nullopt;
    return parse_portal_reply(*reply);
}

bool desktop_prefers_dark() {
    const std::optional<std::uint32_t> portal = read_portal_color_scheme();
    const char* theme = environment("GTK_THEME");
    return system_prefers_dark(
        portal, theme != nullptr && *theme != '\0' ? std::optional<std::string_view>(theme) : std::nullopt);
}

}  // namespace tavelin::app::ui::toolkit
