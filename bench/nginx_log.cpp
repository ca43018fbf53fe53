/*
 * Polls a log until the lines past a starting count reach the expected number, then checks their
 * first two fields. The caller takes that count with read_lines before its run, so earlier entries
 * stay out.
 */
#include "bench/nginx_log.hpp"

#include <algorithm>
#include <chrono>
#include <fstream>
#include <set>
#include <sstream>
#include <thread>

#include <fmt/core.h>

namespace tavelin::bench {

// A file that cannot be opened gives no lines, just as an empty one does.
std::vector<std::string> read_lines(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

std::expected<void, std::string> check_log(const std::filesystem::path& log, std::size_t from, int expected,
                                           std::string_view who) {
    // nginx writes a request's line after the response has gone out, so the last one can
    // arrive a moment after the client is done; the deadline only guards against a hang.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    std::vector<std::string> lines = read_lines(log);
    while (lines.size() < from + static_cast<std::size_t>(expected) &&
           std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        lines = read_lines(log);
    }
    // The min keeps the unsigned subtraction from wrapping: with from 5 and 3 lines, added is 0.
    const std::size_t added = lines.size() - std::min(from, lines.size());
    if (added != static_cast<std::size_t>(expected))
        return std::unexpected(fmt::format("{}: nginx logged {} requests, not {}", who, added, expected));
    std::set<std::string> connections;
    for (std::size_t i = from; i < lines.size(); ++i) {
        std::istringstream fields(lines[i]);
        std::string connection, status;
        fields >> connection >> status;
        if (status != "200") return std::unexpected(fmt::format("{}: nginx logged {}", who, lines[i]));
        connections.insert(connection);
    }
    // The set drops repeats, so connections 7, 7, 8 leave 2 entries for 3 requests and fail.
    if (connections.size() != added)
        return std::unexpected(
            fmt::format("{}: {} requests came on {} connections", who, added, connections.size()));
    return {};
}

// Sorts its own copy, so the caller's order stays. Needs at least one value; {4, 1, 3, 2} gives (2
// + 3) / 2 = 2.5.
double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t mid = values.size() / 2;
    return values.size() % 2 == 1 ? values[mid] : (values[mid - 1] + values[mid]) / 2;
}

}  // namespace tavelin::bench
