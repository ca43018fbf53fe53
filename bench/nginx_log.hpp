#pragma once

// What the sending benchmarks check and report: nginx's access log proves that every request
// arrived on a connection of its own, and rounds are summed up by their median.

#include <cstddef>
#include <expected>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace tavelin::bench {

std::vector<std::string> read_lines(const std::filesystem::path& path);

// The access-log lines ("{connection} {status} {request line}") a run added after line `from`, waited for:
// exactly `expected` of them, all 200, each on a connection of its own.
std::expected<void, std::string> check_log(const std::filesystem::path& log, std::size_t from, int expected,
                                           std::string_view who);

double median(std::vector<double> values);

}  // namespace tavelin::bench
