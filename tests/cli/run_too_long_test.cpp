// A request that libcurl cannot send for its size fails with a message that says what is too
// long and the limit, and nothing is sent.

#include <gtest/gtest.h>

#include "tests/cli/run_support.hpp"
#include "tests/support/raw_server.hpp"

#include <fmt/core.h>

#include <string>
#include <vector>

namespace tavelin::run_test {
namespace {

TEST(RunTooLong, AUrlTooLongToSendIsNamedWithTheLimit) {
    test_support::RawServer server(
        [](test_support::RawConnection& connection) { connection.wait_for_close(); });
    const Workspace workspace;
    const auto file =
        workspace.write("long.http", fmt::format("GET {}\n\n### next\nGET {}\n",
                                                 server.url("/" + std::string(9'000'000, 'a')),
                                                 server.url("/" + std::string(2'000'000, 'b'))));
    const test_support::ProgramRun run = tavelin({"run", "--body-only", file.string(), "--name", "next"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(
        run.err,
        "next: the URL is longer than libcurl can send (at most 1 MiB, 1,048,576 bytes, for the request "
        "line and headers together)\n");

    // Without --name both go, each failing on its own; the separator lines hold the whole URLs.
    const test_support::ProgramRun both = tavelin({"run", "--body-only", file.string()});
    EXPECT_EQ(both.status, 1);
    const std::vector<std::string> err = lines(both.err);
    ASSERT_EQ(err.size(), 4U);
    EXPECT_TRUE(err[0].starts_with("### #1: GET http://"));
    EXPECT_TRUE(err[1].starts_with("#1: the URL is longer than libcurl can send (at most 1 MiB")) << err[1];
    EXPECT_TRUE(err[2].starts_with("### next: GET http://"));
    EXPECT_TRUE(err[3].starts_with("next: the URL is longer than libcurl can send (at most 1 MiB")) << err[3];
    EXPECT_EQ(server.connections(), 0U);
}

}  // namespace
}  // namespace tavelin::run_test
