// `tavelin run` driven as a user drives it: what reaches standard output and standard error,
// and the exit status, against httpbin and servers inside the test process.

#include <gtest/gtest.h>

#include "tests/cli/run_support.hpp"
#include "tests/support/http_server.hpp"
#include "tests/support/raw_server.hpp"

#include <fmt/core.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace tavelin::run_test {
namespace {

// Bytes that look like nothing in particular, so that a lost or moved piece shows.
std::string noise(std::size_t size, char last) {
    // The size must be at least 1, as the last byte is replaced below.
    std::string bytes(size, '\0');
    std::uint32_t state = 12345;
    for (char& byte : bytes) {
        // A linear congruential generator whose unsigned arithmetic wraps at 32 bits by design.
        // The fixed start gives the same bytes for the same size on every call. The top byte is
        // used because the low bits of such a generator repeat after short periods.
        state = state * 1103515245U + 12345U;
        byte = static_cast<char>(state >> 24);
    }
    // The caller picks the last byte, which decides whether the printed body needs a line end
    // added.
    bytes.back() = last;
    return bytes;
}

std::string nested_arrays(std::size_t depth) {
    return std::string(depth, '[') + std::string(depth, ']');
}

// The pretty form of arrays nested `depth` deep: one bracket per line, the innermost pair "[]".
std::string pretty_nested_arrays(std::size_t depth) {
    // For depth 2 this gives "[\n  []\n]": one opening line, the innermost pair indented by two
    // blanks, one closing line. The depth must be at least 1, since depth - 1 would wrap around
    // for 0.
    std::string text;
    for (std::size_t level = 0; level + 1 < depth; ++level) text += std::string(2 * level, ' ') + "[\n";
    text += std::string(2 * (depth - 1), ' ') + "[]";
    // Counts down from depth - 2 to 0; the test comes before the decrement, so the unsigned level
    // is never used after wrapping.
    for (std::size_t level = depth - 1; level-- > 0;) text += "\n" + std::string(2 * level, ' ') + "]";
    return text;
}

// Over the 5 MiB that the run keeps in memory, so that these reach it in a temporary file.
constexpr std::size_t spilled_size = 5 * 1024 * 1024 + 4321;

// The bodies that GET /body/{key} answers with, as they are.
const std::map<std::string, std::string>& bodies() {
    // Built on first use and constant from then on, so the server's handlers and the expectations
    // of the tests read the very same strings. A new body needs only an entry here to be served.
    static const std::map<std::string, std::string> table = {
        {"ab", "ab"},
        {"ab-line", "ab\n"},
        {"empty", ""},
        {"object", R"({"b":1,"a":[]})"},
        {"spaced-json", " \r\n\t{\"s\":\"x\\u0001\\u00e9\"}\n "},
        {"html", "<p>hi</p>"},
        {"html-line", "<p>hi</p>\n"},
        {"second-value", R"({"a":1} {"b":2})"},
        {"garbage-after", R"({"a":1}x)"},
        {"deep-127", nested_arrays(127)},
        {"deep-128", nested_arrays(128)},
        {"deep-200", nested_arrays(200)},
        {"spilled", noise(spilled_size, 'x')},
        {"spilled-line", noise(spilled_size, '\n')},
        {"spilled-json", "{\"s\":\"" + std::string(spilled_size, 'x') + "\"}"},
        {"in-memory-3mib", noise(3 * 1024 * 1024, 'x')},
        {"numbers", R"({"zero":0,"id":123456789012345678901234567890,"amount":0.1234567890123456789,)"
                    R"("list":[18446744073709551616,-0.0,1.0e-5,1e3],"zero":-0})"},
        {"out-of-range", "[1E400,-1e400]"},
        {"spilled-numbers",
         "{\"pad\":\"" + std::string(spilled_size, 'x') + "\",\"id\":-123456789012345678901234567890}"},
        {"spilled-8mib", noise(8 * 1024 * 1024, 'x')},
    };
    return table;
}

// The two servers are shared by the whole suite, while each test gets a Workspace of its own.
// Tests may therefore use the same file names, but must not change what the servers answer.
class RunTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        local_ = std::make_unique<test_support::HttpServer>();
        const auto body = [](const httplib::Request& request, httplib::Response& response) {
            // The first group of the route's pattern, which is everything after "/body/". An
            // unknown key becomes a 404, so a misspelled key shows up as a wrong status and not as
            // an empty body.
            const auto found = bodies().find(request.matches[1].str());
            if (found == bodies().end()) {
                response.status = 404;
                return;
            }
            // Not a text type: nothing on the way may recode or compress it.
            response.set_content(found->second, "application/octet-stream");
        };
        local_->server().Get("/body/(.+)", body);
        // The same bodies for DELETE, so that a test can check that the method of the request is
        // the one printed.
        local_->server().Delete("/body/(.+)", body);
        ASSERT_TRUE(local_->start());
        // Status lines that an HTTP library would not write: no reason phrase.
        reasonless_ = std::make_unique<test_support::RawServer>([](test_support::RawConnection& connection) {
            // Keeps answering on the same connection until no further request arrives or a reply
            // cannot be sent.
            while (const std::optional<test_support::RawRequest> request = connection.read_request()) {
                // "/599" gets a status line with a blank and then no reason; any other target gets
                // one that stops right after the number.
                const std::string status = request->target == "/599" ? "599 " : "299";
                if (!connection.send(fmt::format("HTTP/1.1 {}\r\nContent-Length: 2\r\n\r\nok", status)))
                    return;
            }
        });
    }
    // Stops the servers with the suite; as static members they would otherwise last until the
    // program exits.
    static void TearDownTestSuite() {
        reasonless_.reset();
        local_.reset();
    }

    // Valid only between SetUpTestSuite and TearDownTestSuite, while local_ is set.
    static std::string local(std::string_view path) { return local_->url(path); }

    static std::unique_ptr<test_support::HttpServer> local_;
    static std::unique_ptr<test_support::RawServer> reasonless_;
    Workspace workspace_;
};

std::unique_ptr<test_support::HttpServer> RunTest::local_;
std::unique_ptr<test_support::RawServer> RunTest::reasonless_;

// The response goes to standard output and the summary to standard error, so that the output can
// be piped on without the run's own messages in it.
TEST_F(RunTest, PrintsStatusHeadersBodyAndASummary) {
    const auto file = workspace_.write("one.http", "GET " + local("/body/ab") + "\n");
    const test_support::ProgramRun run = tavelin({"run", file.string()});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(run.out.starts_with("HTTP/1.1 200 OK\n")) << run.out;
    EXPECT_NE(run.out.find("\nContent-Type: application/octet-stream\n"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("\nContent-Length: 2\n"), std::string::npos) << run.out;
    // The end of the last header, the empty line, and then the body with the line end that it
    // lacks itself.
    EXPECT_TRUE(run.out.ends_with("\n\nab\n")) << run.out;
    // One request: no "### " line, only the summary.
    EXPECT_TRUE(lines_match(run.err, {R"(#1: 200 in \d+ ms, 2 bytes)"}));
}

TEST_F(RunTest, StatusWithoutReasonEndsWithABlank) {
    const auto file = workspace_.write("reasonless.http", "GET " + reasonless_->url("/599") + "\n");
    const test_support::ProgramRun run = tavelin({"run", file.string()});
    EXPECT_EQ(run.status, 0) << run.err;
    // The blank before the line end is the point of this test: a program that drops it for an
    // empty reason fails here.
    EXPECT_TRUE(run.out.starts_with("HTTP/1.1 599 \n")) << run.out;
    EXPECT_TRUE(run.out.ends_with("\n\nok\n")) << run.out;
}

TEST_F(RunTest, RawBodiesEndWithExactlyOneLineEnd) {
    struct Case {
        std::string key;
        std::string out;  // with --body-only
    };
    // Copied out of the table, since the expected text needs a line end joined to it.
    const std::string spilled = bodies().at("spilled");
    const std::vector<Case> cases = {
        {"ab", "ab\n"},
        {"ab-line", "ab\n"},
        {"empty", "\n"},
        // Bodies over the in-memory limit: copied from their temporary file byte for byte.
        {"spilled", spilled + "\n"},
        {"spilled-line", bodies().at("spilled-line")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        const auto file = workspace_.write(c.key + ".http", "GET " + local("/body/" + c.key) + "\n");
        const test_support::ProgramRun run = tavelin({"run", "--body-only", file.string()});
        EXPECT_EQ(run.status, 0) << run.err;
        // The bodies run to more than 5 MiB, so a failure reports the two sizes and not the bytes.
        EXPECT_TRUE(run.out == c.out) << "got " << run.out.size() << " bytes, expected " << c.out.size();
        // The summary counts the body as received, without the line end added in printing: "ab"
        // prints three bytes but is reported as 2.
        const std::size_t size = bodies().at(c.key).size();
        EXPECT_TRUE(lines_match(run.err, {fmt::format(R"(#1: 200 in \d+ ms, {} bytes)", size)}));
    }
}

TEST_F(RunTest, EmptyBodyGetsALineEndAfterTheHeaders) {
    const auto file = workspace_.write("empty.http", "GET " + local("/body/empty") + "\n");
    const test_support::ProgramRun run = tavelin({"run", file.string()});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("\nContent-Length: 0\n"), std::string::npos) << run.out;
    // Three line ends in a row: that of the last header, the empty line, and the one added for the
    // empty body. The next check makes sure that there is no fourth.
    EXPECT_TRUE(run.out.ends_with("\n\n\n")) << run.out;
    EXPECT_FALSE(run.out.ends_with("\n\n\n\n")) << run.out;
}

// The server labels these bodies application/octet-stream, so the layout is chosen by trying to
// read the body as JSON and not by its content type. Whatever is not exactly one JSON value comes
// out as without --pretty, with the same rule for the final line end and still with exit status 0.
TEST_F(RunTest, PrettyPrintsOneJsonValueAndAnythingElseRaw) {
    struct Case {
        std::string key;
        std::string out;  // with --pretty --body-only
    };
    const std::vector<Case> cases = {
        // Members keep the order of the body.
        {"object", "{\n  \"b\": 1,\n  \"a\": []\n}\n"},
        {"spaced-json", "{\n  \"s\": \"x\\u0001\xc3\xa9\"\n}\n"},
        {"html", "<p>hi</p>\n"},
        {"html-line", "<p>hi</p>\n"},
        {"second-value", "{\"a\":1} {\"b\":2}\n"},
        {"garbage-after", "{\"a\":1}x\n"},
        {"empty", "\n"},
        // The JSON reader takes 127 levels; deeper bodies, however deep, are printed raw.
        {"deep-127", pretty_nested_arrays(127) + "\n"},
        {"deep-128", nested_arrays(128) + "\n"},
        {"deep-200", nested_arrays(200) + "\n"},
        // From a temporary file too.
        {"spilled-json", "{\n  \"s\": \"" + std::string(spilled_size, 'x') + "\"\n}\n"},
        {"spilled", bodies().at("spilled") + "\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        const auto file = workspace_.write(c.key + ".http", "GET " + local("/body/" + c.key) + "\n");
        const test_support::ProgramRun run = tavelin({"run", "--pretty", "--body-only", file.string()});
        EXPECT_EQ(run.status, 0) << run.err;
        // Short output is compared so that a failure shows both texts; long output gives only the
        // sizes. The 127-level case already counts as long: its indentation brings it to about 32
        // KB.
        if (c.out.size() < 4096) {
            EXPECT_EQ(run.out, c.out);
        } else {
            EXPECT_TRUE(run.out == c.out) << "got " << run.out.size() << " bytes, expected " << c.out.size();
        }
    }
}

// A reader that turned numbers into integers or doubles would change them: 18446744073709551616 is
// one more than 64 unsigned bits hold, and 1e3 could come back as 1000.0. The key "zero" appears
// twice in the body, first as 0 and last as -0, and is printed once, in its first place with its
// last value.
TEST_F(RunTest, PrettyWritesEveryNumberAsTheBodySpellsIt) {
    struct Case {
        std::string key;
        std::string out;  // with --pretty --body-only
    };
    const std::vector<Case> cases = {
        // An ID past 64 bits, more digits than a double holds, a negative zero, and other
        // spellings of the same values: none may change.
        {"numbers", R"({
  "zero": -0,
  "id": 123456789012345678901234567890,
  "amount": 0.1234567890123456789,
  "list": [
    18446744073709551616,
    -0.0,
    1.0e-5,
    1e3
  ]
}
)"},
        // Past the largest double: still JSON, printed as it stands.
        {"out-of-range", "[\n  1E400,\n  -1e400\n]\n"},
        {"spilled-numbers", "{\n  \"pad\": \"" + std::string(spilled_size, 'x') +
                                "\",\n  \"id\": -123456789012345678901234567890\n}\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        const auto file = workspace_.write(c.key + ".http", "GET " + local("/body/" + c.key) + "\n");
        const test_support::ProgramRun run = tavelin({"run", "--pretty", "--body-only", file.string()});
        EXPECT_EQ(run.status, 0) << run.err;
        if (c.out.size() < 4096) {
            EXPECT_EQ(run.out, c.out);
        } else {
            // Also shows the last 80 bytes, because in the padded body the number under test
            // stands at the very end. The min keeps the start position from wrapping below zero
            // when the output is shorter than that.
            EXPECT_TRUE(run.out == c.out)
                << "got " << run.out.size() << " bytes, expected " << c.out.size() << ", ending "
                << run.out.substr(run.out.size() - std::min<std::size_t>(run.out.size(), 80));
        }
    }
}

// Only the body is laid out anew. The closing pattern starts with the empty line, so it also
// checks that the pretty text follows the head directly.
TEST_F(RunTest, PrettyKeepsTheHeadAsItIs) {
    const auto file = workspace_.write("object.http", "GET " + local("/body/object") + "\n");
    const test_support::ProgramRun run = tavelin({"run", "--pretty", file.string()});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(run.out.starts_with("HTTP/1.1 200 OK\n")) << run.out;
    EXPECT_TRUE(run.out.ends_with("\n\n{\n  \"b\": 1,\n  \"a\": []\n}\n")) << run.out;
}

// The four requests cover a name from a directive, a title after "###", and twice neither. The
// number counts places in the file, so the third request is #3 although those before it have
// labels of their own.
TEST_F(RunTest, LabelsAreNameTitleOrNumberAndSeparatorsComeWithSeveralRequests) {
    const std::string url = local("/body/ab");
    const auto file = workspace_.write("labels.http", fmt::format(R"(# @name one
GET {0}

### two
GET {0}

###
GET {0}

###
DELETE {0}
)",
                                                                  url));
    const test_support::ProgramRun run = tavelin({"run", "--body-only", file.string()});
    EXPECT_EQ(run.status, 0) << run.err;
    // With --body-only nothing separates the bodies on standard output; the "### " lines go to
    // standard error.
    EXPECT_EQ(run.out, "ab\nab\nab\nab\n");
    // The URL goes into a regular expression, where an unescaped dot would match any character.
    const std::string sent = quote(url);
    EXPECT_TRUE(lines_match(run.err, {
                                         "### one: GET " + sent,
                                         R"(one: 200 in \d+ ms, 2 bytes)",
                                         "### two: GET " + sent,
                                         R"(two: 200 in \d+ ms, 2 bytes)",
                                         "### #3: GET " + sent,
                                         R"(#3: 200 in \d+ ms, 2 bytes)",
                                         "### #4: DELETE " + sent,
                                         R"(#4: 200 in \d+ ms, 2 bytes)",
                                     }));

    // The same file with one request chosen: no "### " line; the number stays its own.
    const test_support::ProgramRun named = tavelin({"run", "--body-only", "--name", "two", file.string()});
    // Two things change when a request is selected: the other three are not sent, and the
    // separator is gone, because it depends on how many requests run and not on how many the file
    // holds.
    EXPECT_EQ(named.status, 0) << named.err;
    EXPECT_EQ(named.out, "ab\n");
    EXPECT_TRUE(lines_match(named.err, {R"(two: 200 in \d+ ms, 2 bytes)"}));
}

// One request is named by a directive and the other only by its title, and --name has to find
// both.
TEST_F(RunTest, NameSelectsOneRequestOfHttpbin) {
    const auto file = workspace_.write(
        "pick.http", fmt::format(R"(### listing
GET {0}

###
# @name pick
GET {1}
)",
                                 httpbin().url("/anything/listing"), httpbin().url("/anything/pick")));
    for (const std::string name : {"pick", "listing"}) {
        SCOPED_TRACE(name);
        const test_support::ProgramRun run =
            tavelin({"run", "-n", name, "--body-only", "--pretty", file.string()});
        EXPECT_EQ(run.status, 0) << run.err;
        // httpbin's /anything answers with the URL it was asked for, which proves that the right
        // request was sent. The blank after the colon relies on --pretty.
        EXPECT_NE(run.out.find(fmt::format("\"url\": \"{}\"", httpbin().url("/anything/" + name))),
                  std::string::npos)
            << run.out;
        // A single line, so the other request was not sent and no separator was printed.
        EXPECT_TRUE(lines_match(run.err, {name + R"(: 200 in \d+ ms, \d+ bytes)"}));
    }
}

// A status of 400 or more counts as a failure only with the flag, and even then the run does not
// stop: the failing request comes first in the file, and the one after it must still be answered.
TEST_F(RunTest, FailTurnsAStatusOf400OrMoreIntoExitStatus1AfterEveryRequest) {
    const auto file =
        workspace_.write("fail.http", fmt::format(R"(### missing
GET {0}

### found
GET {1}
)",
                                                  httpbin().url("/status/404"), httpbin().url("/get")));
    struct Case {
        std::vector<std::string> flags;
        int status;
    };
    // The long and the short flag must behave alike, and without either the same 404 leaves the
    // exit status at 0.
    for (const Case& c : {Case{{}, 0}, Case{{"--fail"}, 1}, Case{{"-f"}, 1}}) {
        SCOPED_TRACE(c.flags.empty() ? "without --fail" : c.flags[0]);
        std::vector<std::string> args = {"run"};
        args.insert(args.end(), c.flags.begin(), c.flags.end());
        args.push_back(file.string());
        const test_support::ProgramRun run = tavelin(args);
        EXPECT_EQ(run.status, c.status) << run.err;
        EXPECT_TRUE(run.out.starts_with("HTTP/1.1 404 NOT FOUND\n")) << run.out;
        // The leading line end makes sure that the second status line starts a line of its own
        // after the first body.
        EXPECT_NE(run.out.find("\nHTTP/1.1 200 OK\n"), std::string::npos) << run.out;
        EXPECT_TRUE(lines_match(run.err, {"### missing: GET .*", R"(missing: 404 in \d+ ms, \d+ bytes)",
                                          "### found: GET .*", R"(found: 200 in \d+ ms, \d+ bytes)"}));
    }
}

TEST_F(RunTest, AFailedTransferIsReportedAndTheRunGoesOn) {
    // Stays in scope for the whole test, since the run needs its port to go on refusing
    // connections.
    const test_support::RefusingPort refusing;
    const std::string refused = fmt::format("http://127.0.0.1:{}/", refusing.port());
    // The refused request stands between two good ones, so the output shows both that earlier
    // results stay and that later requests are sent.
    const auto file = workspace_.write("refused.http", fmt::format(R"(GET {0}

###
GET {1}

###
GET {0}
)",
                                                                   local("/body/ab"), refused));
    const test_support::ProgramRun run = tavelin({"run", "--body-only", file.string()});
    // Unlike an error status, a transfer that fails sets exit status 1 without --fail.
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_EQ(run.out, "ab\nab\n");
    EXPECT_TRUE(lines_match(run.err, {
                                         "### #1: GET .*",
                                         R"(#1: 200 in \d+ ms, 2 bytes)",
                                         "### #2: GET " + quote(refused),
                                         "#2: could not connect: .+",
                                         "### #3: GET .*",
                                         R"(#3: 200 in \d+ ms, 2 bytes)",
                                     }));
}

TEST_F(RunTest, TimeoutComesFromTheCommandLineUnlessTheRequestSetsIt) {
    // Reads the request and never answers.
    const test_support::RawServer silent([](test_support::RawConnection& connection) {
        // Holding the connection open is essential: if it were closed, the client would see an
        // ended connection and not a timeout.
        if (connection.read_request()) connection.wait_for_close();
    });
    struct Case {
        std::string name;
        std::string directive;
        std::vector<std::string> flags;
    };
    // Both cases have to end after one second. In the second, a run that preferred the command
    // line would wait an hour, so a wrong order of precedence shows as a hanging test.
    const std::vector<Case> cases = {
        {"command line", "", {"--timeout", "1"}},
        // The request's own limit beats a longer one on the command line.
        {"directive", "# @timeout 1\n", {"--timeout", "3600"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Writing truncates, so the second case replaces the file of the first.
        const auto file = workspace_.write("silent.http", c.directive + "GET " + silent.url("/") + "\n");
        std::vector<std::string> args = {"run"};
        args.insert(args.end(), c.flags.begin(), c.flags.end());
        args.push_back(file.string());
        const test_support::ProgramRun run = tavelin(args);
        EXPECT_EQ(run.status, 1) << run.err;
        EXPECT_EQ(run.out, "");
        // Compared in full: with one request there is no separator, and the failure line stands in
        // place of a summary, not beside it.
        EXPECT_EQ(run.err, "#1: timed out\n");
    }
}

TEST_F(RunTest, AnUndefinedVariableEndsTheRunAtItsRequest) {
    // fmt turns a doubled brace into a single one, so the four on either side leave {{nope}} in
    // the file.
    const auto file = workspace_.write("undefined.http", fmt::format(R"(# @name first
GET {0}

###
# @name second
GET {0}/{{{{nope}}}}

### third
GET {0}
)",
                                                                     local("/body/ab")));
    const test_support::ProgramRun run = tavelin({"run", "--body-only", file.string()});
    // An undefined variable ends the run, whereas a failed transfer lets it go on; the exit status
    // is 1 in both cases.
    EXPECT_EQ(run.status, 1) << run.err;
    // What was printed stays; the third request is never sent.
    EXPECT_EQ(run.out, "ab\n");
    // There is no "### " line for the second request: its variables are resolved before anything
    // about it is printed. The message names the request by its label.
    EXPECT_TRUE(lines_match(run.err, {"### first: GET .*", R"(first: 200 in \d+ ms, 2 bytes)",
                                      "error: request second: unknown variable `nope`"}));
}

TEST_F(RunTest, AClosedStandardOutputEndsTheRunWithAnIoError) {
    // A reader that stops early (`tavelin run ... | head -c 1000`), for a body in memory and
    // one copied from its temporary file.
    for (const std::string key : {"in-memory-3mib", "spilled-8mib"}) {
        // The two bodies lie on either side of the in-memory limit, so both ways of copying a body
        // meet the closed output.
        SCOPED_TRACE(key);
        // The second request is there only to show that it is not sent once the output is gone.
        const auto file =
            workspace_.write(key + ".http", fmt::format("GET {0}\n\n###\nGET {0}\n", local("/body/" + key)));
        test_support::ProgramInput input;
        // The bodies are megabytes long, so the program is still writing when its reader leaves
        // after 1000 bytes.
        input.stop_reading_after = 1000;
        const test_support::ProgramRun run = tavelin({"run", file.string()}, input);
        EXPECT_EQ(run.status, 1) << run.err;
        // The line end in front puts the message on a line of its own, after the separator of the
        // first request.
        EXPECT_TRUE(run.err.ends_with("\nerror: Broken pipe\n")) << run.err;
        // The run ended at the first response: the second was never sent.
        EXPECT_EQ(run.err.find("### #2"), std::string::npos) << run.err;
    }
}

}  // namespace
}  // namespace tavelin::run_test
