#pragma once

// Running a helper program to its end: started from an argument vector (never through a
// shell, so no argument is ever interpreted), standard input from /dev/null, both outputs
// captured.

#include <cstddef>
#include <expected>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace tavelin::platform {

struct ChildResult {
    int status = 0;          // the exit status, or the signal when `signalled`
    bool signalled = false;  // ended by a signal
    std::string out;         // standard output, at most max_captured bytes of it
    std::string err;         // standard error, likewise
};

// What is kept of each output; the rest is read and dropped so that the child never blocks.
inline constexpr std::size_t max_captured = std::size_t{1} << 20;

// Runs `program` (a path, not looked up) with `args` after its name and the process's
// environment, and waits for it. Fails with the system's reason when it cannot be started.
// Blocking; any thread.
std::expected<ChildResult, std::error_code> run_child(const std::filesystem::path& program,
                                                      const std::vector<std::string>& args);

}  // namespace tavelin::platform
