#pragma once

// Running a built program as a user would: arguments, standard input, a working folder, and
// what it wrote to each stream with its exit status.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace tavelin::test_support {

struct ProgramRun {
    int status = -1;  // the exit status; 128 + the signal when a signal ended it
    std::string out;
    std::string err;
};

struct ProgramInput {
    // Absent: standard input is /dev/null.
    std::optional<std::string> stdin_text;
    // Absent: the test's own working folder.
    std::optional<std::filesystem::path> cwd;
    // Extra "NAME=value" entries on top of the test's environment.
    std::vector<std::string> env;
    // Close the read end of standard output after this many bytes (a consumer such as `head`).
    std::optional<std::size_t> stop_reading_after;
};

ProgramRun run_captured(const std::filesystem::path& program, const std::vector<std::string>& args,
                        const ProgramInput& input = {});

}  // namespace tavelin::test_support
