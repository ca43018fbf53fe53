// `tavelin run` inside a folder tree: the environments and the folder authorization found
// above the request file, and a folder that `tavelin import postman` wrote.

#include <gtest/gtest.h>

#include "tests/cli/run_support.hpp"
#include "tests/support/http_server.hpp"

#include <fmt/core.h>

#include <fstream>
#include <iterator>
#include <string>

namespace tavelin::run_test {
namespace {

namespace fs = std::filesystem;

// Reads the fixture in binary mode, so its bytes arrive unchanged. A missing file throws with its
// path, which ends the test there instead of letting it go on with an empty string.
std::string read_fixture(const fs::path& relative) {
    std::ifstream in(fs::path(TAVELIN_FIXTURES_DIR) / "cli" / "run" / relative, std::ios::binary);
    if (!in) throw std::runtime_error("missing fixture " + relative.string());
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(RunTreeTest, EnvironmentsAndFolderAuthorizationComeFromTheFoldersAbove) {
    const Workspace root;
    // Doubled braces are how fmt writes a single one, so only the lone {} is filled in. The token
    // sits under $shared and the base URL under test, so the run with --env test needs values from
    // both.
    root.write(
        "http-client.env.json",
        fmt::format(R"({{"$shared": {{"token": "sekrit"}}, "test": {{"base": "{}"}}}})", httpbin().url("")));
    // This string does not pass through fmt, so {{token}} lands in the file as a placeholder and
    // gets its value only when the requests run.
    root.write(".tavelin/folder.json",
               R"({"auth": {"header": "Authorization", "value": "Bearer {{token}}"}})");
    root.write("api/users/payload.txt", "read from beside the request file\n");
    root.write("api/users/list.http", R"(### inherited
GET {{base}}/headers

### own
GET {{base}}/headers
Authorization: Bearer mine

### upload
POST {{base}}/anything
Content-Type: text/plain

< payload.txt
)");
    test_support::ProgramInput input;
    // A relative FILE: body files are found beside it, not beside the working folder.
    input.cwd = root.path() / "api";
    // The working folder is api, one level below the environment file and the folder settings, so
    // both have to be found by going up.
    const test_support::ProgramRun run =
        tavelin({"run", "--env", "test", "--body-only", fs::path("users/list.http").string()}, input);
    ASSERT_EQ(run.status, 0) << run.err;
    const std::vector<nlohmann::ordered_json> bodies = json_values(run.out);
    // An ASSERT, because the lines below index three bodies.
    ASSERT_EQ(bodies.size(), 3U) << run.out;
    EXPECT_EQ(bodies[0]["headers"]["Authorization"], "Bearer sekrit") << run.out;
    // The request's own header replaces the folder's value; the two are not joined.
    EXPECT_EQ(bodies[1]["headers"]["Authorization"], "Bearer mine") << run.out;
    EXPECT_EQ(bodies[2]["headers"]["Authorization"], "Bearer sekrit") << run.out;
    EXPECT_EQ(bodies[2]["data"], "read from beside the request file\n") << run.out;
}

TEST(RunTreeTest, RunsTheFolderThatImportPostmanWrote) {
    test_support::HttpServer server;
    // "{method} {path}[?role=...] auth=[{Authorization}] type=[{Content-Type}] body=[{body}]"
    const auto describe = [](const httplib::Request& request, httplib::Response& response) {
        // An absent role adds nothing to the line, so the expected text tells a missing parameter
        // from an empty one.
        const std::string role = request.has_param("role") ? "?role=" + request.get_param_value("role") : "";
        response.set_content(fmt::format("{} {}{} auth=[{}] type=[{}] body=[{}]\n", request.method,
                                         request.path, role, request.get_header_value("Authorization"),
                                         request.get_header_value("Content-Type"), request.body),
                             "text/plain");
    };
    server.server().Get("/api/.*", describe);
    server.server().Post("/api/.*", describe);
    ASSERT_TRUE(server.start());

    const Workspace workspace;
    std::string environment = read_fixture("postman/environment.json");
    // The port is known only once the server has started, so it is put in place of the first PORT
    // (4 characters) now. Without that marker, find gives npos and replace throws.
    environment.replace(environment.find("PORT"), 4, std::to_string(server.port()));
    const fs::path export_file = workspace.write("environment.json", environment);
    const fs::path out = workspace.path() / "out";
    const fs::path collection =
        fs::path(TAVELIN_FIXTURES_DIR) / "cli" / "run" / "postman" / "collection.json";
    const test_support::ProgramRun imported =
        tavelin({"import", "postman", collection.string(), out.string(), "--env", export_file.string()});
    ASSERT_EQ(imported.status, 0) << imported.err;

    struct Case {
        fs::path file;
        std::string out;
    };
    // Each case compares the whole output, so the order of the requests within a file counts as
    // well: in users.http the GET comes before the POST. The health request sits outside the users
    // folder and goes out with no authorization.
    const std::vector<Case> cases = {
        // The collection's bearer token reaches the folder's requests; its value is a
        // collection variable, the base URL comes from the environment export.
        {out / "users" / "users.http",
         "GET /api/users auth=[Bearer t-123] type=[] body=[]\n"
         "POST /api/users?role=admin auth=[Bearer t-123] type=[application/json] "
         "body=[{\"name\":\"ada\"}]\n"},
        {out / "shop-api.http", "GET /api/health auth=[] type=[] body=[]\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file.string());
        const test_support::ProgramRun run = tavelin({"run", "-e", "local", "-b", c.file.string()});
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.out, c.out);
    }
}

}  // namespace
}  // namespace tavelin::run_test
