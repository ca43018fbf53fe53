#pragma once

// Running another program from a benchmark, as a user would, and timing it: the reference
// programs (curl, jq) and our own binaries.

#include <expected>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace tavelin::bench {

struct ChildRun {
    int status = -1;  // exit status; 128 + the signal when one ended it
    double millis = 0;
    double cpu_millis = 0;  // user and system time, which a loaded machine does not stretch
    long max_rss_kib = 0;
};

// Runs `program` to its end, standard input from /dev/null, standard output to `out` and
// standard error to `err`; times it from spawn to reaping and takes its own peak memory.
// The child gets the bench's environment without proxy variables, so that nothing routes
// its requests elsewhere.
std::expected<ChildRun, std::string> run_child(const std::filesystem::path& program,
                                               const std::vector<std::string>& args,
                                               const std::filesystem::path& out,
                                               const std::filesystem::path& err);

// A run that must have succeeded; its standard error names the cause otherwise.
std::expected<ChildRun, std::string> checked(std::expected<ChildRun, std::string> run, std::string_view who,
                                             const std::filesystem::path& err);

std::string read_text(const std::filesystem::path& path);

}  // namespace tavelin::bench
