// The converting subcommands of the built program: `curl`, `import curl` and `import postman`.

#include "core/env/file_names.hpp"
#include "core/import/postman/import.hpp"
#include "tests/support/program.hpp"
#include "tests/support/servers.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace tavelin::main {
namespace {

namespace fs = std::filesystem;
using test_support::ProgramInput;
using test_support::ProgramRun;
using test_support::run_captured;

// postman_dir and the paths after it are built from this one, and objects of one file are
// initialized in the order they are defined, so it has to stay above them.
const fs::path fixtures = fs::path(TAVELIN_FIXTURES_DIR) / "cli";

// Runs the built program. Tests set cwd so that files can be named by a short relative path, which
// then shows up unchanged in the expected messages.
ProgramRun tavelin(const std::vector<std::string>& args, const ProgramInput& input = {}) {
    return run_captured(TAVELIN_BINARY, args, input);
}

// Binary mode keeps the bytes as they are. A file that cannot be opened throws with its path,
// since an empty text could be mistaken for an empty file.
std::string read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path.string());
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Opening a stream does not make folders, so the parents are made first; an existing file is
// emptied and rewritten. The temporary stream closes at the end of its statement, so the program
// started next sees the whole text.
void write(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

test_support::TempDir temp_dir() {
    auto dir = test_support::TempDir::create("tavelin-cli-convert-");
    if (!dir) throw std::runtime_error(dir.error());
    return std::move(*dir);
}

// --- curl -------------------------------------------------------------------------------

TEST(CurlSubcommand, PrintsOneCommandPerRequestInFileOrder) {
    const ProgramRun result = tavelin({"curl", "three.http"}, {.cwd = fixtures / "curl"});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out, read(fixtures / "curl" / "three.curl"));
    EXPECT_EQ(result.err, "");
}

TEST(CurlSubcommand, ArgumentsAndDirectivesShape) {
    struct Case {
        const char* label;
        std::vector<std::string> args;
        int status;
        std::string out;
        std::string err;
    };
    const std::vector<Case> cases = {
        // The environment picks the host; the request's own directives still show.
        {"--env and --name with directives",
         {"curl", "three.http", "-e", "dev", "-n", "remove"},
         0,
         "curl --compressed -X DELETE https://dev.example.com/items/1 -k --max-time 5\n",
         ""},
        // Printed commands stay; the template error ends the run with no "request" context.
        {"undefined variable",
         {"curl", "undefined.http"},
         1,
         "curl --compressed https://example.com/ok -L\n",
         "error: unknown variable `nowhere`\n"},
        // A failure of loading is reported as its chain of causes.
        {"unreadable file",
         {"curl", "missing.http"},
         1,
         "",
         "error: reading missing.http: No such file or directory\n"},
        {"unknown environment",
         {"curl", "three.http", "-e", "prod"},
         1,
         "",
         "error: unknown environment `prod` (have: dev)\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const ProgramRun result = tavelin(c.args, {.cwd = fixtures / "curl"});
        EXPECT_EQ(result.status, c.status);
        EXPECT_EQ(result.out, c.out);
        EXPECT_EQ(result.err, c.err);
    }
}

// The command sends what `run` sends: a HEAD without its body, its headers as they are.
TEST(CurlSubcommand, AHeadGoesWithoutItsBody) {
    const test_support::TempDir dir = temp_dir();
    // The request names a content type and has a body; the expected command keeps the header but
    // has no option that carries data.
    write(dir.path() / "head.http", "HEAD https://example.com/ping\nContent-Type: text/plain\n\nnot sent\n");
    const ProgramRun result = tavelin({"curl", "head.http"}, {.cwd = dir.path()});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out,
              "curl --compressed --head https://example.com/ping -H 'Content-Type: text/plain' -L\n");
    EXPECT_EQ(result.err, "");
}

// A URL that `run` refuses is refused here too, with the same line on standard error; the
// other requests still print and the exit status tells that one was refused.
TEST(CurlSubcommand, RefusesTheUrlsThatRunRefuses) {
    const test_support::TempDir dir = temp_dir();
    // The refused requests stand first and last, so the run has to go on after one refusal and
    // still remember it for its status. FTP is in capitals because the message repeats the scheme
    // as written.
    write(dir.path() / "mixed.http",
          "### local\nGET file:///etc/passwd\n\n### ok\nGET https://example.com/ok\n\n### ftp\nGET "
          "FTP://127.0.0.1/\n");
    const std::string refusals =
        "local: invalid URL: scheme `file` is not allowed, only http and https\n"
        "ftp: invalid URL: scheme `FTP` is not allowed, only http and https\n";
    const ProgramRun curl = tavelin({"curl", "mixed.http"}, {.cwd = dir.path()});
    EXPECT_EQ(curl.status, 1);
    EXPECT_EQ(curl.out, "curl --compressed https://example.com/ok -L\n");
    EXPECT_EQ(curl.err, refusals);

    // `run` of the refused requests alone: the same lines, and nothing is sent.
    for (const char* name : {"local", "ftp"}) {
        const ProgramRun run = tavelin({"run", "mixed.http", "-n", name}, {.cwd = dir.path()});
        EXPECT_EQ(run.status, 1);
        // Needed for the next check: an empty text is found at position 0 of any string, so a
        // silent run would pass it.
        EXPECT_NE(run.err, "");
        EXPECT_NE(refusals.find(run.err), std::string::npos) << run.err;
    }
}

// A reader that goes away early: the write fails and is reported, instead of the process
// dying of SIGPIPE.
TEST(CurlSubcommand, ClosedStandardOutputIsAnErrorReport) {
    const test_support::TempDir dir = temp_dir();
    std::string many;
    // Each request gives a line of about 50 bytes, so 3000 of them make some 155 kB, more than the
    // 64 KiB a Linux pipe holds by default. The program is then still writing when the reader has
    // gone; a short output could fit in the pipe and end with status 0.
    for (int i = 0; i < 3000; ++i) many += "###\nGET https://example.com/items/" + std::to_string(i) + "\n\n";
    write(dir.path() / "many.http", many);
    const ProgramRun result = tavelin({"curl", "many.http"}, {.cwd = dir.path(), .stop_reading_after = 1});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err, "error: " + std::make_error_code(std::errc::broken_pipe).message() + "\n");
}

// --- import curl ------------------------------------------------------------------------

TEST(ImportCurl, ConvertsTheArgumentOrStandardInput) {
    // The same command goes in as an argument and through standard input, so both ways have one
    // expected result.
    const std::string command = read(fixtures / "import-curl" / "put.txt");
    const std::string expected = read(fixtures / "import-curl" / "put.http");
    struct Case {
        const char* label;
        std::vector<std::string> args;
        std::optional<std::string> stdin_text;
    };
    // The last case writes the same command out with a backslash before each line break, as a
    // shell would accept it; the joined lines have to convert to the same request.
    const std::vector<Case> cases = {
        // Standard input holds something else: the argument alone is converted.
        {"argument", {"import", "curl", command}, "not a curl command"},
        {"standard input", {"import", "curl"}, command},
        {"standard input over several lines",
         {"import", "curl"},
         "curl -X PUT 'https://api.example.com/items/7?x=1' \\\n  -H 'Content-Type: application/json' \\\n"
         "  -H 'X-Trace: a b' \\\n  --data-raw '{\"a\": 1}'\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const ProgramRun result = tavelin(c.args, {.stdin_text = c.stdin_text});
        EXPECT_EQ(result.status, 0);
        // Byte for byte as rendered: nothing added, nothing taken away.
        EXPECT_EQ(result.out, expected);
        EXPECT_EQ(result.err, "");
    }
}

TEST(ImportCurl, ErrorsAreReported) {
    struct Case {
        const char* label;
        std::vector<std::string> args;
        std::optional<std::string> stdin_text;
        std::string err;
    };
    // Standard input that is empty and standard input that is not given end in the same message.
    // The rows with a command argument need none, so they pass nullopt.
    const std::vector<Case> cases = {
        {"empty standard input", {"import", "curl"}, "", "error: not a curl command\n"},
        {"no standard input", {"import", "curl"}, std::nullopt, "error: not a curl command\n"},
        {"standard input not UTF-8",
         {"import", "curl"},
         "curl https://example.com/\xff",
         "error: not valid UTF-8\n"},
        {"not a curl command",
         {"import", "curl", "wget https://example.com/"},
         std::nullopt,
         "error: not a curl command\n"},
        {"open quote",
         {"import", "curl", "curl 'https://example.com/"},
         std::nullopt,
         "error: could not split the command into words: missing closing quote\n"},
        {"option without value",
         {"import", "curl", "curl https://example.com/ -H"},
         std::nullopt,
         "error: option -H needs a value\n"},
        {"no URL", {"import", "curl", "curl -X POST"}, std::nullopt, "error: no URL in the command\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const ProgramRun result = tavelin(c.args, {.stdin_text = c.stdin_text});
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(result.err, c.err);
    }
}

// --- import postman ---------------------------------------------------------------------

const fs::path postman_dir = fixtures / "postman";
// The program runs in a temporary folder, so these paths have to be absolute to reach the fixtures
// from there.
const fs::path collection = postman_dir / "shop.postman_collection.json";
const fs::path production = postman_dir / "production.postman_environment.json";
const fs::path staging = postman_dir / "staging.postman_environment.json";

// What the importer gives for the fixtures, to compare the written files with.
import_::postman::PostmanImport expected_import() {
    // Same exports in the same order as the --env options in postman_args; the comparison holds
    // only if the importer gets the same input on both sides.
    const std::vector<std::string> envs = {read(production), read(staging)};
    auto imported = import_::postman::import_(read(collection), envs);
    if (!imported) throw std::runtime_error(imported.error().message());
    return std::move(*imported);
}

// Only the output folder varies between tests. It is given relative to the program's cwd, so it
// lands in the test's temporary folder and the printed paths do not depend on that folder's name.
std::vector<std::string> postman_args(const std::string& out_dir) {
    return {"import", "postman",       collection.string(), out_dir, "--env", production.string(),
            "--env",  staging.string()};
}

// Holds for the output folder out/nested. Request files are listed with that folder in front, the
// two environment files by name alone, and the private file comes last with its reminder.
const std::string wrote_lines =
    "wrote out/nested/orders/orders.http\n"
    "wrote out/nested/shop.http\n"
    "wrote http-client.env.json\n"
    "wrote http-client.private.env.json (keep it out of git)\n";

// ASSERT returns from this helper alone, and the caller goes on. The count comes first because a
// loop over no files would pass without checking anything.
void expect_written(const fs::path& out, const import_::postman::PostmanImport& imported) {
    ASSERT_EQ(imported.files.size(), 2u);
    for (const auto& file : imported.files) {
        SCOPED_TRACE(file.path.string());
        EXPECT_EQ(read(out / file.path), file.text);
    }
    // value() throws if the import gave no such text, so a missing environment file cannot slip
    // through as an equal empty one.
    EXPECT_EQ(read(out / env::public_file_name), imported.public_env.value());
    EXPECT_EQ(read(out / env::private_file_name), imported.private_env.value());
}

TEST(ImportPostman, WritesIntoAMissingFolder) {
    const test_support::TempDir dir = temp_dir();
    const import_::postman::PostmanImport imported = expected_import();
    const ProgramRun result = tavelin(postman_args("out/nested"), {.cwd = dir.path()});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out, wrote_lines);
    expect_written(dir.path() / "out" / "nested", imported);

    // The secret went to the private file only.
    EXPECT_NE(read(dir.path() / "out/nested" / env::private_file_name).find("s3cret"), std::string::npos);
    EXPECT_EQ(read(dir.path() / "out/nested" / env::public_file_name).find("s3cret"), std::string::npos);

    // Warnings are the importer's, each on its own line, and exit status stays 0.
    ASSERT_EQ(imported.warnings.size(), 2u);
    EXPECT_EQ(result.err, "warning: " + imported.warnings[0] + "\nwarning: " + imported.warnings[1] + "\n");
}

// The private file holds secrets: only its owner may read it, also when an existing file
// that others could read is replaced.
TEST(ImportPostman, ThePrivateEnvironmentsFileIsTheOwnersAlone) {
    const test_support::TempDir dir = temp_dir();
    const fs::path out = dir.path() / "out";
    // The old file and its mode have to be there first. Opening an existing file for writing keeps
    // its permissions, so creating new files as 0600 would not be enough to pass.
    write(out / env::private_file_name, "{}\n");
    fs::permissions(out / env::private_file_name, fs::perms(0644));
    ASSERT_EQ(tavelin(postman_args("out"), {.cwd = dir.path()}).status, 0);
    // 0600 is read and write for the owner and nothing for group and others; 0644 let those two
    // read.
    EXPECT_EQ(fs::status(out / env::private_file_name).permissions() & fs::perms::all, fs::perms(0600));
}

TEST(ImportPostman, WarningsFollowEveryWroteLine) {
    const test_support::TempDir dir = temp_dir();
    // The quotes are for the shell, so a path with blanks stays one word. TAVELIN_BINARY has to be
    // a string literal to join with its neighbours.
    std::string command = "'" TAVELIN_BINARY "'";
    for (const std::string& arg : postman_args("out/nested")) command += " '" + arg + "'";
    // Sends standard error into the pipe of standard output, which is why out below is compared
    // with both kinds of line.
    command += " 2>&1";
    // One pipe for both streams shows the order in which they were written.
    const ProgramRun result = run_captured("/bin/sh", {"-c", command}, {.cwd = dir.path()});
    EXPECT_EQ(result.status, 0);
    const import_::postman::PostmanImport imported = expected_import();
    EXPECT_EQ(result.out,
              wrote_lines + "warning: " + imported.warnings[0] + "\nwarning: " + imported.warnings[1] + "\n");
}

TEST(ImportPostman, ASecondRunReplacesEveryFile) {
    const test_support::TempDir dir = temp_dir();
    const ProgramRun first = tavelin(postman_args("out/nested"), {.cwd = dir.path()});
    ASSERT_EQ(first.status, 0);
    const fs::path out = dir.path() / "out" / "nested";
    // Two of the written files get other contents, so the second run has something to restore;
    // notes.txt is a name that the import does not use.
    write(out / "orders" / "orders.http", "GET https://changed.example.com/\n");
    write(out / env::public_file_name, "{}\n");
    write(out / "notes.txt", "mine\n");

    const ProgramRun second = tavelin(postman_args("out/nested"), {.cwd = dir.path()});
    EXPECT_EQ(second.status, 0);
    EXPECT_EQ(second.out, first.out);
    EXPECT_EQ(second.err, first.err);
    expect_written(out, expected_import());
    // Files the import does not make are left alone.
    EXPECT_EQ(read(out / "notes.txt"), "mine\n");
}

TEST(ImportPostman, FailuresBeforeWritingWriteNothing) {
    struct Case {
        const char* label;
        std::vector<std::string> args;
        std::string err;
    };
    const std::string enoent = std::make_error_code(std::errc::no_such_file_or_directory).message();
    // One case has a readable first export and a missing second one, another a good collection
    // with a broken export: all input has to be read and converted before the first file or folder
    // is made.
    const std::vector<Case> cases = {
        // The I/O error alone: the report does not name the file.
        {"missing collection",
         {"import", "postman", (postman_dir / "absent.json").string(), "out"},
         "error: " + enoent + "\n"},
        {"collection is a folder",
         {"import", "postman", postman_dir.string(), "out"},
         "error: " + std::make_error_code(std::errc::is_a_directory).message() + "\n"},
        {"missing environment export",
         {"import", "postman", collection.string(), "out", "--env", staging.string(), "--env",
          (postman_dir / "absent.json").string()},
         "error: " + enoent + "\n"},
        {"not a collection",
         {"import", "postman", (postman_dir / "not-a-collection.json").string(), "out"},
         "error: not a Postman v2 collection (missing `info` or `item`)\n"},
        {"collection not JSON",
         {"import", "postman", (postman_dir / "broken.json").string(), "out"},
         "error: invalid JSON: EOF while parsing a list at line 1 column 34\n"},
        {"environment export not JSON",
         {"import", "postman", collection.string(), "out", "--env", (postman_dir / "broken.json").string()},
         "error: invalid JSON: EOF while parsing a list at line 1 column 34\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // A new folder for each case, so that an out folder left by one case cannot fail or hide
        // another.
        const test_support::TempDir dir = temp_dir();
        const ProgramRun result = tavelin(c.args, {.cwd = dir.path()});
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(result.err, c.err);
        EXPECT_FALSE(fs::exists(dir.path() / "out"));
    }
}

TEST(ImportPostman, AFolderThatCannotBeMadeEndsTheImport) {
    const test_support::TempDir dir = temp_dir();
    // taken is a regular file, so making taken/out fails in the system with ENOTDIR. Nothing has
    // been written by then, so no wrote line may appear.
    write(dir.path() / "taken", "a file where the output folder should be\n");
    const ProgramRun result = tavelin(postman_args("taken/out"), {.cwd = dir.path()});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, "error: " + std::make_error_code(std::errc::not_a_directory).message() + "\n");
}

}  // namespace
}  // namespace tavelin::main
