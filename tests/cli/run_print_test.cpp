// The pieces of `run`'s printing called in-process: texts of the lines, the pretty layout,
// and bodies copied from memory or from their temporary file.

#include <gtest/gtest.h>

#include "cli/output.hpp"
#include "cli/run_body.hpp"
#include "cli/run_print.hpp"
#include "tests/support/servers.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <csignal>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace tavelin::main {
namespace {

namespace fs = std::filesystem;

// Two Set-Cookie headers in different letter case, so that merging, reordering or respelling them
// changes the printed head. Size and timings stay at their defaults; the tests that print them set
// them.
http::Response response_with(std::uint16_t status, std::string reason) {
    http::Response response;
    response.status = status;
    response.reason = std::move(reason);
    response.http_version = "HTTP/1.1";
    response.headers = {{"Content-Type", "text/plain"}, {"set-cookie", "a=1"}, {"Set-Cookie", "b=2"}};
    return response;
}

// Line ends are a bare "\n" where HTTP has "\r\n", and the trailing "\n\n" is the end of the last
// header followed by the empty line.
TEST(RunPrint, HeadIsStatusLineHeadersInOrderAndAnEmptyLine) {
    EXPECT_EQ(run_print::head(response_with(200, "OK")),
              "HTTP/1.1 200 OK\nContent-Type: text/plain\nset-cookie: a=1\nSet-Cookie: b=2\n\n");
    // The blank after the status stays when the reason is empty. The first line is then exactly 14
    // characters, eight for "HTTP/1.1", three for the status, two blanks and the line end, which
    // is where the 14 comes from.
    EXPECT_EQ(run_print::head(response_with(599, "")).substr(0, 14), "HTTP/1.1 599 \n");
}

// The request is filled in step by step, so that each new field has to win over what was there
// before. The index counts from zero and the label from one: index 3 gives "#4".
TEST(RunPrint, LabelIsNameThenTitleThenNumber) {
    httpfile::Request request;
    EXPECT_EQ(run_print::label(request, 3), "#4");
    request.title = "listing";
    EXPECT_EQ(run_print::label(request, 3), "listing");
    request.name = "login";
    EXPECT_EQ(run_print::label(request, 3), "login");
}

TEST(RunPrint, SummaryTruncatesToWholeMilliseconds) {
    http::Response response = response_with(404, "Not Found");
    response.size = 1234;
    // Seconds and nanoseconds: 2999.999999 ms must print as 2999, where rounding would give 3000.
    response.timings.total = Duration{2, 999'999'999};
    EXPECT_EQ(run_print::summary("get", response), "get: 404 in 2999 ms, 1234 bytes\n");
    // One nanosecond short of a millisecond, which truncates to 0.
    response.timings.total = Duration{0, 999'999};
    EXPECT_EQ(run_print::summary("get", response), "get: 404 in 0 ms, 1234 bytes\n");
}

TEST(RunPrint, SeparatorAndTransferFailureLines) {
    const http::TransportRequest request{.method = "PATCH", .url = "http://h/x?y=1"};
    EXPECT_EQ(run_print::separator("#2", request), "### #2: PATCH http://h/x?y=1\n");
    // This line takes the place of the summary when no response came, so it has the same label in
    // front but neither status nor size.
    EXPECT_EQ(run_print::transfer_failure("#2", http::TransportError{http::transport_error::Timeout{}}),
              "#2: timed out\n");
}

// An empty optional means that the body is not one acceptable JSON value and the caller has to
// print it raw. Text after the value, a trailing comma, a byte order mark, an empty body and 128
// levels of nesting all lead there. The body of 100,000 levels checks that the depth is refused on
// the way down, before recursion could use up the stack.
TEST(RunPrint, PrettyJsonLayout) {
    struct Case {
        std::string body;
        std::optional<std::string> pretty;
    };
    const std::vector<Case> cases = {
        {R"({"b":1,"a":[]})", "{\n  \"b\": 1,\n  \"a\": []\n}"},
        {R"({"a":{},"b":[1,[2]]})", "{\n  \"a\": {},\n  \"b\": [\n    1,\n    [\n      2\n    ]\n  ]\n}"},
        // A repeated key keeps its first place and takes its last value.
        {R"({"k":1,"m":2,"k":3})", "{\n  \"k\": 3,\n  \"m\": 2\n}"},
        {R"(["\"\\\b\f\n\r\t\u001f\u00e9/"])", "[\n  \"\\\"\\\\\\b\\f\\n\\r\\t\\u001f\xc3\xa9/\"\n]"},
        // Numbers as the body spells them, never converted.
        {"[18446744073709551615,-9223372036854775808,1e3,0.1,18446744073709551616]",
         "[\n  18446744073709551615,\n  -9223372036854775808,\n  1e3,\n  0.1,\n  "
         "18446744073709551616\n]"},
        {" \t\r\n\"text\"\n", "\"text\""},
        {"", std::nullopt},
        {"{\"a\":1} x", std::nullopt},
        {"[1,]", std::nullopt},
        {"\xef\xbb\xbf{}", std::nullopt},
        {std::string(128, '[') + std::string(128, ']'), std::nullopt},
        {std::string(100'000, '[') + std::string(100'000, ']'), std::nullopt},
    };
    for (const Case& c : cases) {
        // Cut short because the longest body here has 200,000 characters.
        SCOPED_TRACE(c.body.substr(0, 60));
        EXPECT_EQ(run_print::pretty_json(c.body), c.pretty);
    }
}

// An Output over a file of a temporary folder, read back when the test is done writing.
class OutputFile {
  public:
    explicit OutputFile(const fs::path& path)
        : path_(path), fd_(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600)) {}
    ~OutputFile() {
        if (fd_ >= 0) ::close(fd_);
    }
    int fd() const { return fd_; }
    // Opens the path anew, so reading starts at the first byte wherever fd_ stands. Whatever an
    // Output still holds back is not seen: flush it first.
    std::string text() const {
        std::ifstream in(path_, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

  private:
    fs::path path_;
    int fd_;
};

class RunBody : public ::testing::Test {
  protected:
    // The folder is made here and not in a constructor because ASSERT_TRUE needs a function that
    // can return early. That is also why dir_ is a pointer: it stays empty until creation has
    // succeeded.
    void SetUp() override {
        std::expected<test_support::TempDir, std::string> made =
            test_support::TempDir::create("tavelin-run-body-");
        ASSERT_TRUE(made) << made.error();
        dir_ = std::make_unique<test_support::TempDir>(std::move(*made));
    }

    // A body in a temporary file, removed with the last holder as the transport's are.
    http::ResponseBody spilled(const std::string& name, const std::string& bytes) const {
        const fs::path path = dir_->path() / name;
        // The stream is a temporary that closes at the end of this statement, so the bytes are in
        // the file before anyone is given its path.
        std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        return http::response_body::TempFile{std::make_shared<const http::TempFile>(path)};
    }
    static http::ResponseBody in_memory(const std::string& bytes) {
        return http::response_body::InMemory{std::make_shared<const std::string>(bytes)};
    }

    std::unique_ptr<test_support::TempDir> dir_;
};

TEST_F(RunBody, SpilledBodiesArriveInBoundedPiecesInOrder) {
    // Three full pieces and 17 bytes more: with no piece above chunk_size, at least four are
    // needed, and the last one is short.
    std::string bytes(3 * run_body::chunk_size + 17, '\0');
    // The values repeat every 251 bytes, a prime, so pieces that are swapped or shifted show up
    // unless the distance is a multiple of 251.
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7 % 251);
    std::vector<std::size_t> sizes;
    std::string joined;
    const run_body::Sink sink = [&](std::string_view piece) -> std::expected<void, Error> {
        sizes.push_back(piece.size());
        joined.append(piece);
        return {};
    };
    ASSERT_TRUE(run_body::for_each_chunk(spilled("big", bytes), sink));
    // Compared as a truth value, so that a mismatch does not dump the binary bytes into the test
    // log.
    EXPECT_TRUE(joined == bytes);
    ASSERT_GE(sizes.size(), 4U);
    for (const std::size_t size : sizes) EXPECT_LE(size, run_body::chunk_size);
}

// A line end is added only when the body does not already end with one: "ab" and "ab\n" print the
// same, and an empty body becomes a single "\n". With pretty set, a body that is not JSON follows
// the same rule.
TEST_F(RunBody, WritesRawOrPrettyWithOneFinalLineEnd) {
    struct Case {
        std::string bytes;
        bool pretty;
        std::string out;
    };
    // Longer than one piece, so whether a line end is missing can only be told from the last
    // piece, not from the first.
    const std::string long_line(run_body::chunk_size * 2, 'z');
    const std::vector<Case> cases = {
        {"ab", false, "ab\n"},
        {"ab\n", false, "ab\n"},
        {"", false, "\n"},
        {"\n", false, "\n"},
        {long_line, false, long_line + "\n"},
        {long_line + "\n", false, long_line + "\n"},
        {R"({"b":1})", true, "{\n  \"b\": 1\n}\n"},
        {"{\"b\":1}\n", false, "{\"b\":1}\n"},
        {"<p>\n", true, "<p>\n"},
        {"", true, "\n"},
    };
    // Numbers the files across both loops. The ten cases run twice, from memory and from a file,
    // and get the names 0 to 19, so no run reads what another left behind.
    int n = 0;
    for (const Case& c : cases) {
        for (const bool in_file : {false, true}) {
            SCOPED_TRACE(testing::Message() << c.bytes.substr(0, 20) << (c.pretty ? " pretty" : " raw")
                                            << (in_file ? " from a file" : " from memory"));
            const std::string name = std::to_string(n++);
            const http::ResponseBody body = in_file ? spilled(name, c.bytes) : in_memory(c.bytes);
            const OutputFile file(dir_->path() / (name + ".out"));
            {
                // The inner block ends the Output before the file is read back, and the checked
                // flush makes a late write error fail here and not as a puzzling difference in the
                // text.
                Output out(file.fd());
                ASSERT_TRUE(run_print::write_body(body, c.pretty, out));
                ASSERT_TRUE(out.flush());
            }
            EXPECT_TRUE(file.text() == c.out) << file.text().substr(0, 80);
        }
    }
}

TEST_F(RunBody, AMissingTemporaryFileIsTheBareIoError) {
    // Nothing ever creates "gone", so the failure comes from opening the body and not from the
    // output.
    const http::ResponseBody body =
        http::response_body::TempFile{std::make_shared<const http::TempFile>(dir_->path() / "gone")};
    for (const bool pretty : {false, true}) {
        SCOPED_TRACE(pretty);
        Output out(STDOUT_FILENO);
        const std::expected<void, Error> written = run_print::write_body(body, pretty, out);
        ASSERT_FALSE(written);
        // The system's text alone, without a file name or a step in front, for raw and pretty
        // printing alike.
        EXPECT_EQ(written.error(), Error::of("No such file or directory"));
    }
}

TEST_F(RunBody, AClosedReaderIsTheBareIoError) {
    // Without this the first write to the closed pipe would kill the test program with a signal;
    // ignored, it comes back as EPIPE. The setting holds for the rest of the process.
    std::signal(SIGPIPE, SIG_IGN);
    int fds[2];
    // The read end is closed right away, so a write to fds[1] has no reader and must fail.
    ASSERT_EQ(::pipe2(fds, O_CLOEXEC), 0);
    ::close(fds[0]);
    // The test never calls flush, so the error has to come out of write_body itself; a body of
    // several pieces is there to reach the descriptor during the call.
    const std::string bytes(3 * run_body::chunk_size, 'x');
    for (const bool in_file : {false, true}) {
        SCOPED_TRACE(in_file);
        Output out(fds[1]);
        const std::expected<void, Error> written =
            run_print::write_body(in_file ? spilled("pipe", bytes) : in_memory(bytes), false, out);
        ASSERT_FALSE(written);
        EXPECT_EQ(written.error(), Error::of("Broken pipe"));
    }
    ::close(fds[1]);
}

}  // namespace
}  // namespace tavelin::main
