#pragma once

// Shared pieces of the `tavelin run` tests: the built program, httpbin started once for the
// whole test program, and a temporary folder to write request files into.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "tests/support/httpbin.hpp"
#include "tests/support/program.hpp"
#include "tests/support/servers.hpp"

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace tavelin::run_test {

// Runs the built `tavelin` with `args`.
test_support::ProgramRun tavelin(const std::vector<std::string>& args,
                                 const test_support::ProgramInput& input = {});

// Started on first use and kept until the test program ends. Throws when it cannot start,
// which fails the test that asked.
const test_support::Httpbin& httpbin();

// A fresh temporary folder, removed with its contents. Throws when it cannot be made.
class Workspace {
  public:
    Workspace();
    const std::filesystem::path& path() const noexcept { return dir_.path(); }
    // Writes `text` to path()/relative, creating folders on the way; returns the full path.
    // Throws when it cannot.
    std::filesystem::path write(const std::filesystem::path& relative, std::string_view text) const;

  private:
    test_support::TempDir dir_;
};

// `text` with every character that means something in a regular expression escaped.
std::string quote(std::string_view text);

// The lines of `text`, split after each "\n", without the line ends.
std::vector<std::string> lines(std::string_view text);

// The JSON values written one after another in `text` (white space between them allowed).
// Throws when something else stands between them.
std::vector<nlohmann::ordered_json> json_values(const std::string& text);

// Whether every line matches its regular expression, in order, with nothing left over.
::testing::AssertionResult lines_match(std::string_view text, const std::vector<std::string>& patterns);

}  // namespace tavelin::run_test
