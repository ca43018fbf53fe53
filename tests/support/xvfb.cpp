/*
 * Starts a virtual X server as a child process and returns it only once a client can connect. The
 * server's output goes to a log in a temporary folder, which is polled for the display number;
 * that number then gives the Unix socket to try. On failure the caller gets an error string, and
 * the local process and folder objects clean up after themselves.
 */
#include "tests/support/xvfb.hpp"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <thread>

#include <fmt/core.h>

namespace tavelin::test_support {

namespace {

// The number Xvfb wrote on a line of its own, among whatever else it said.
std::optional<std::string> reported_display(const std::filesystem::path& output) {
    std::ifstream in(output);
    for (std::string line; std::getline(in, line);) {
        // The emptiness test matters: find_first_not_of also returns npos for an empty line, which
        // would pass as a number.
        if (!line.empty() && line.find_first_not_of("0123456789") == std::string::npos) return line;
    }
    return std::nullopt;
}

// Whether the display's socket takes a connection.
bool answers(const std::string& number) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string path = "/tmp/.X11-unix/X" + number;
    // Copies at most one byte less than the array holds; the zeroed struct supplies the
    // terminator.
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    const bool connected = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return connected;
}

std::string read_all(const std::filesystem::path& path) {
    std::ifstream in(path);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

std::expected<Xvfb, std::string> Xvfb::start(int width, int height) {
    auto program = find_program("Xvfb");
    if (!program) return std::unexpected(program.error());
    auto dir = TempDir::create("tavelin-xvfb-");
    if (!dir) return std::unexpected(dir.error());
    const std::filesystem::path output = dir->path() / "xvfb.log";
    // Descriptor 1 is the child's standard output, which spawn sends to the log, so the number
    // lands there.
    auto process = Process::spawn(*program,
                                  {"-displayfd", "1", "-screen", "0", fmt::format("{}x{}x24", width, height),
                                   "-nolisten", "tcp", "-noreset"},
                                  output);
    if (!process) return std::unexpected(process.error());
    // Bounded: 30 s, far beyond what Xvfb needs even on a loaded machine.
    for (int poll = 0; poll < 3000; ++poll) {
        if (auto number = reported_display(output); number && answers(*number)) {
            return Xvfb(std::move(*dir), std::move(*process), ":" + *number);
        }
        // A server that has exited ends the wait at once.
        if (!process->running()) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // The message is built before dir is destroyed and the log removed.
    return std::unexpected("Xvfb did not start: " + read_all(output));
}

}  // namespace tavelin::test_support
