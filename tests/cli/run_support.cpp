/*
 * Runs the built program and gives the tests what surrounds such a run: request files on disk, a
 * shared httpbin, and ways to take the output apart. A test writes its file through Workspace,
 * passes the path to tavelin(), and checks the captured text with lines_match or json_values.
 * Setup that fails throws, so a test stops there instead of going on with a half-made environment.
 * lines_match builds on lines, and quote makes literal text fit for its patterns.
 */
#include "tests/cli/run_support.hpp"

#include <algorithm>
#include <fstream>
#include <memory>
#include <regex>
#include <sstream>
#include <stdexcept>

namespace tavelin::run_test {

namespace fs = std::filesystem;

test_support::ProgramRun tavelin(const std::vector<std::string>& args,
                                 const test_support::ProgramInput& input) {
    return test_support::run_captured(TAVELIN_BINARY, args, input);
}

const test_support::Httpbin& httpbin() {
    // When the initializer throws, the static counts as not initialized, so the next call tries to
    // start the server again.
    static const std::unique_ptr<test_support::Httpbin> server = [] {
        std::expected<test_support::Httpbin, std::string> started = test_support::Httpbin::start();
        if (!started) throw std::runtime_error(started.error());
        return std::make_unique<test_support::Httpbin>(std::move(*started));
    }();
    return *server;
}

namespace {
test_support::TempDir make_dir() {
    std::expected<test_support::TempDir, std::string> dir =
        test_support::TempDir::create("tavelin-run-test-");
    if (!dir) throw std::runtime_error(dir.error());
    return std::move(*dir);
}
}  // namespace

Workspace::Workspace() : dir_(make_dir()) {}

fs::path Workspace::write(const fs::path& relative, std::string_view text) const {
    const fs::path full = path() / relative;
    fs::create_directories(full.parent_path());
    std::ofstream out(full, std::ios::binary | std::ios::trunc);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    // Closed before the check because buffered bytes may reach the disk only now, and a failure
    // then shows in the stream's state.
    out.close();
    if (!out) throw std::runtime_error("cannot write " + full.string());
    return full;
}

std::string quote(std::string_view text) {
    std::string quoted;
    for (const char c : text) {
        // Puts a backslash before such a character: "a.b" becomes "a\.b".
        if (std::string_view("\\^$.|?*+()[]{}").find(c) != std::string_view::npos) quoted += '\\';
        quoted += c;
    }
    return quoted;
}

std::vector<std::string> lines(std::string_view text) {
    std::vector<std::string> result;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        // Without a further "\n" the rest is the last line, so "a\nb" and "a\nb\n" both give two
        // lines, and empty text gives none.
        result.emplace_back(text.substr(0, end));
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
    return result;
}

std::vector<nlohmann::ordered_json> json_values(const std::string& text) {
    std::vector<nlohmann::ordered_json> values;
    std::istringstream in(text);
    // White space is skipped before looking for the end; otherwise a final line end would start a
    // parse with nothing to read.
    while ((in >> std::ws).peek() != std::char_traits<char>::eof()) {
        nlohmann::ordered_json value;
        in >> value;
        values.push_back(std::move(value));
    }
    return values;
}

::testing::AssertionResult lines_match(std::string_view text, const std::vector<std::string>& patterns) {
    const std::vector<std::string> got = lines(text);
    // Runs to the longer of the two lists, so a missing line and an extra one are both reported.
    for (std::size_t i = 0; i < std::max(got.size(), patterns.size()); ++i) {
        if (i >= got.size())
            return ::testing::AssertionFailure()
                   << "line " << i + 1 << " missing, expected /" << patterns[i] << "/ in:\n"
                   << text;
        if (i >= patterns.size())
            return ::testing::AssertionFailure() << "extra line " << i + 1 << " \"" << got[i] << "\" in:\n"
                                                 << text;
        // regex_match needs the pattern to cover the whole line, not just a part of it.
        if (!std::regex_match(got[i], std::regex(patterns[i])))
            return ::testing::AssertionFailure()
                   << "line " << i + 1 << " \"" << got[i] << "\" does not match /" << patterns[i] << "/ in:\n"
                   << text;
    }
    return ::testing::AssertionSuccess();
}

}  // namespace tavelin::run_test
