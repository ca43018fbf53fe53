// Bodies both ways: response bodies in memory or spilled to a temporary file, decoded
// content, and request bodies from memory, from a file and as multipart forms.

#include <future>
#include <string>
#include <utility>
#include <vector>

#include <sys/stat.h>
#include <zlib.h>

#include <curl/curl.h>
#include <fmt/format.h>
#include <gtest/gtest.h>

#include "http-curl/callbacks.hpp"
#include "tests/http-curl/transport_fixture.hpp"
#include "tests/support/http_server.hpp"
#include "tests/support/raw_server.hpp"

namespace tavelin::http_curl {
namespace {

using test::request;
namespace te = http::transport_error;
namespace tb = http::transport_body;
namespace fs = std::filesystem;

class Bodies : public test::TransportTest {
  protected:
    void SetUp() override {
        // /bytes/N answers N pattern bytes, in pieces, so that a spill happens mid-body.
        http_.server().Get(R"(/bytes/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
            const std::size_t size = std::stoul(req.matches[1]);
            // httplib takes a zero length for "unknown" and would call the provider forever.
            if (size == 0) return res.set_content("", "application/octet-stream");
            res.set_content_provider(size, "application/octet-stream",
                                     [body = test::pattern(size)](std::size_t offset, std::size_t length,
                                                                  httplib::DataSink& sink) {
                                         sink.write(body.data() + offset,
                                                    std::min<std::size_t>(length, 7000));
                                         return true;
                                     });
        });
        ASSERT_TRUE(http_.start());
    }

    std::vector<fs::path> spilled_files() const {
        std::vector<fs::path> found;
        for (const auto& entry : fs::directory_iterator(tmp_.path())) found.push_back(entry.path());
        return found;
    }

    test_support::HttpServer http_;
    test::ScratchDir tmp_;
    test::ScopedTmpdir tmpdir_{tmp_.path()};
};

// A body stays in memory while its whole length fits the limit; one byte more and every
// byte, the ones received before the spill first, goes to the file.
TEST_F(Bodies, SpillToATemporaryFileOnlyPastTheLimit) {
    struct Case {
        std::uint64_t limit;
        std::size_t size;
        bool in_file;
    };
    const Case cases[] = {
        {65536, 65536, false}, {65536, 65537, true}, {65536, 300000, true}, {0, 0, false}, {0, 10, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(fmt::format("limit {} size {}", c.limit, c.size));
        http::TransportRequest get = request("GET", http_.url(fmt::format("/bytes/{}", c.size)));
        get.options.max_body_in_memory = c.limit;
        const test::Outcome outcome = send(std::move(get));
        ASSERT_TRUE(outcome) << outcome.error().display();
        EXPECT_EQ(std::holds_alternative<http::response_body::TempFile>(outcome->body), c.in_file);
        EXPECT_TRUE(test::same_bytes(test::body_bytes(outcome->body), test::pattern(c.size)));
        EXPECT_EQ(outcome->size, c.size);
        EXPECT_EQ(spilled_files().size(), c.in_file ? 1U : 0U);
    }
    EXPECT_TRUE(spilled_files().empty());
}

TEST_F(Bodies, TemporaryFileIsPrivateAndLivesAsLongAsItsLastHolder) {
    http::TransportRequest get = request("GET", http_.url("/bytes/5000"));
    get.options.max_body_in_memory = 1000;
    std::optional<test::Outcome> outcome = send(std::move(get));
    ASSERT_TRUE(*outcome) << (*outcome).error().display();
    const auto& body = std::get<http::response_body::TempFile>((*outcome)->body);
    const fs::path path = body.file->path();
    EXPECT_EQ(path.parent_path(), tmp_.path());
    EXPECT_TRUE(path.filename().native().starts_with(temp_file_prefix)) << path;
    EXPECT_EQ(path.filename().native().size(), temp_file_prefix.size() + 6) << path;

    struct stat info {};
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600U);

    std::optional<http::Response> copy = **outcome;
    outcome.reset();
    EXPECT_TRUE(fs::exists(path)) << "a copy of the response still holds it";
    copy.reset();
    EXPECT_FALSE(fs::exists(path));
}

// A spill that cannot create its file fails with the system's words, not libcurl's generic
// write error, and leaves nothing behind.
TEST_F(Bodies, SpillWithoutATemporaryFolderIsAnIoError) {
    const test::ScopedTmpdir missing(tmp_.path() / "missing");
    http::TransportRequest get = request("GET", http_.url("/bytes/5000"));
    get.options.max_body_in_memory = 1000;
    const test::Outcome outcome = send(std::move(get));
    ASSERT_FALSE(outcome);
    EXPECT_EQ(
        outcome.error(),
        http::TransportError{te::Io{std::make_error_code(std::errc::no_such_file_or_directory).message()}});
}

std::string gzip(std::string_view text) {
    z_stream stream{};
    EXPECT_EQ(deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY), Z_OK);
    std::string out(deflateBound(&stream, text.size()), '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
    stream.avail_in = static_cast<uInt>(text.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    EXPECT_EQ(deflate(&stream, Z_FINISH), Z_STREAM_END);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

// Bodies arrive decoded, and size counts the decoded bytes; a request that names its own
// Accept-Encoding gets the bytes as sent.
TEST_F(Bodies, GzipIsDecodedUnlessTheRequestAsksForEncodings) {
    const std::string text = test::pattern(100000);
    const std::string packed = gzip(text);
    ASSERT_LT(packed.size(), text.size());
    http_.server().Get("/gzip", [&](const httplib::Request&, httplib::Response& res) {
        res.set_header("Content-Encoding", "gzip");
        res.set_content(packed, "application/octet-stream");  // a type httplib never compresses itself
    });
    {
        const test::Outcome outcome = send(request("GET", http_.url("/gzip")));
        ASSERT_TRUE(outcome) << outcome.error().display();
        EXPECT_TRUE(test::same_bytes(test::body_bytes(outcome->body), text));
        EXPECT_EQ(outcome->size, text.size());
    }
    {
        http::TransportRequest get = request("GET", http_.url("/gzip"));
        get.headers = {{"accept-encoding", "gzip"}};
        const test::Outcome outcome = send(std::move(get));
        ASSERT_TRUE(outcome) << outcome.error().display();
        EXPECT_TRUE(test::same_bytes(test::body_bytes(outcome->body), packed));
        EXPECT_EQ(outcome->size, packed.size());
    }
}

class Uploads : public test::TransportTest {
  protected:
    void SetUp() override {
        http_.server().Post("/echo", [](const httplib::Request& req, httplib::Response& res) {
            res.set_content(req.body, "application/octet-stream");
        });
        // One line per part, in name order: name|filename|content type|content.
        http_.server().Post("/form", [](const httplib::Request& req, httplib::Response& res) {
            std::string out = req.get_header_value("Content-Type").substr(0, 30) + "\n";
            for (const auto& [name, part] : req.files) {
                out += fmt::format("{}|{}|{}|{}\n", name, part.filename, part.content_type, part.content);
            }
            res.set_content(out, "application/octet-stream");
        });
        ASSERT_TRUE(http_.start());
    }
    test_support::HttpServer http_;
    test::ScratchDir dir_;
};

TEST_F(Uploads, FileBodyIsStreamedWhole) {
    const std::string content = test::pattern(1 << 20);
    const fs::path file = dir_.write("body.bin", content);
    http::TransportRequest post = request("POST", http_.url("/echo"), tb::File{file});
    // httplib refuses a form-encoded body (libcurl's default type) of more than 8 KiB.
    post.headers = {{"Content-Type", "application/octet-stream"}};
    const test::Outcome outcome = send(std::move(post));
    ASSERT_TRUE(outcome) << outcome.error().display();
    EXPECT_EQ(outcome->status, 200);
    EXPECT_TRUE(test::same_bytes(test::body_bytes(outcome->body), content));
}

TEST_F(Uploads, MissingFileFailsBeforeSendingAndNamesThePath) {
    const fs::path missing = dir_.path() / "missing.bin";
    const test::Outcome outcome = send(request("POST", http_.url("/echo"), tb::File{missing}));
    ASSERT_FALSE(outcome);
    EXPECT_EQ(outcome.error(), http::TransportError{te::Io{fmt::format(
                                   "{}: {}", missing.native(),
                                   std::make_error_code(std::errc::no_such_file_or_directory).message())}});
}

// A read error in the middle of an upload is an I/O error with its cause, never "cancelled".
// A directory opens like a file but fails on the first read.
TEST_F(Uploads, UploadFileThatFailsToReadIsAnIoError) {
    const fs::path folder = dir_.path() / "folder";
    fs::create_directory(folder);
    dir_.write("folder/entry", "x");  // a non-zero size on every file system
    test_support::Event closed;
    test_support::RawServer raw([&](test_support::RawConnection& connection) {
        connection.read_request();  // the head arrives; the body never does
        if (connection.wait_for_close()) closed.set();
    });
    // The head is sent before the body is read: the failure comes mid-transfer.
    http::TransportRequest put = request("PUT", raw.url("/upload"), tb::File{folder});
    const test::Outcome outcome = send(std::move(put));
    ASSERT_FALSE(outcome);
    EXPECT_EQ(outcome.error(),
              http::TransportError{te::Io{fmt::format(
                  "{}: {}", folder.native(), std::make_error_code(std::errc::is_a_directory).message())}});
    EXPECT_EQ(outcome.error().display(), fmt::format("I/O error: {}: Is a directory", folder.native()));
    EXPECT_TRUE(closed.wait_for(std::chrono::seconds(20)));
}

// A file that changes while it is sent. libcurl takes an early end of the file for the end of
// the body, and it sends whatever more the file gives past the announced length; so a short
// file is an error, and a longer one is sent as long as it was when opened. The server holds
// off reading until the file has changed, so that libcurl is still sending by then.
class ChangingUpload : public Uploads {
  protected:
    // Not a multiple of libcurl's upload buffer: it stops sending only when its count lands
    // exactly on the announced length.
    static constexpr std::uint64_t announced = (16 << 20) + 1234;

    struct Seen {
        std::uint64_t body = 0;   // bytes of the announced body that arrived
        std::uint64_t extra = 0;  // bytes after it, before the client closed
    };

    // Sends a sparse file of the announced size, changed to `new_size` once the head is in.
    std::pair<test::Outcome, Seen> send_changing_to(std::uint64_t new_size) {
        const fs::path file = dir_.path() / "changing.bin";
        fs::resize_file(dir_.write("changing.bin", ""), announced);
        test_support::Event head_in;
        test_support::Event changed;
        Seen seen;
        std::optional<test_support::RawServer> raw;
        raw.emplace([&](test_support::RawConnection& connection) {
            if (!connection.read_head()) return;
            head_in.set();
            changed.wait_for(std::chrono::seconds(20));
            seen.body = connection.discard(announced);
            if (seen.body == announced) {
                connection.send("HTTP/1.1 200 OK\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
            }
            seen.extra = connection.discard(UINT64_MAX);
        });
        http::TransportRequest put = request("PUT", raw->url("/"), tb::File{file});
        put.headers = {{"Content-Type", "application/octet-stream"}};
        put.options.timeout = Duration::from_secs(20);  // a regression fails instead of hanging
        std::future<test::Outcome> running = start(std::move(put), {});
        EXPECT_TRUE(head_in.wait_for(std::chrono::seconds(20)));
        fs::resize_file(file, new_size);
        changed.set();
        test::Outcome outcome = running.get();
        raw.reset();  // its threads are done with `seen` once it has stopped
        return {std::move(outcome), seen};
    }
};

TEST_F(ChangingUpload, FileThatShrinksIsAnIoError) {
    const auto [outcome, seen] = send_changing_to(0);
    ASSERT_FALSE(outcome);
    EXPECT_EQ(outcome.error().display(),
              fmt::format("I/O error: {}: the file became shorter while it was being sent",
                          (dir_.path() / "changing.bin").native()));
    EXPECT_LT(seen.body, announced);
}

TEST_F(ChangingUpload, FileThatGrowsIsSentAsItWasWhenOpened) {
    const auto [outcome, seen] = send_changing_to(2 * announced);
    ASSERT_TRUE(outcome) << outcome.error().display();
    EXPECT_EQ(outcome->status, 200);
    EXPECT_EQ(seen.body, announced);
    EXPECT_EQ(seen.extra, 0U);
}

TEST_F(Uploads, MultipartSendsTextAndFileParts) {
    const fs::path report = dir_.write("report.data", "a,b\n1,2\n");
    const fs::path plain = dir_.write("plain.bin", std::string("\x01\x02\x03", 3));
    http::TransportRequest post = request(
        "POST", http_.url("/form"),
        tb::Multipart{{
            {.name = "a_text", .filename = {}, .content_type = {}, .data = http::part_data::Bytes{"hello"}},
            {.name = "b_nul",
             .filename = {},
             .content_type = {},
             .data = http::part_data::Bytes{std::string("x\0y", 3)}},
            {.name = "c_empty", .filename = {}, .content_type = {}, .data = http::part_data::Bytes{""}},
            {.name = "d_file",
             .filename = "given.csv",
             .content_type = "text/csv",
             .data = http::part_data::File{report}},
            {.name = "e_file", .filename = {}, .content_type = {}, .data = http::part_data::File{plain}},
        }});
    // Replaced by libcurl's own, which carries the boundary.
    post.headers = {{"Content-Type", "text/plain"}};
    const test::Outcome outcome = send(std::move(post));
    ASSERT_TRUE(outcome) << outcome.error().display();
    using namespace std::string_literals;
    EXPECT_EQ(test::body_bytes(outcome->body),
              "multipart/form-data; boundary=\n"
              "a_text|||hello\n"
              "b_nul|||x\0y\n"s
              "c_empty|||\n"
              "d_file|given.csv|text/csv|a,b\n1,2\n\n"
              "e_file|plain.bin|application/octet-stream|\x01\x02\x03\n");
}

TEST_F(Uploads, MultipartPartThatCannotBeAddedSendsNothing) {
    using namespace std::string_literals;
    struct Case {
        http::TransportPart part;
    };
    const fs::path file = dir_.write("ok.txt", "ok");
    const Case cases[] = {
        {{.name = "n", .filename = "a\0b"s, .content_type = {}, .data = http::part_data::Bytes{"x"}}},
        {{.name = "n", .filename = {}, .content_type = "text/\0plain"s, .data = http::part_data::Bytes{"x"}}},
        {{.name = "n",
          .filename = {},
          .content_type = {},
          .data = http::part_data::File{file.native() + "\0x"s}}},
        {{.name = "n", .filename = {}, .content_type = {}, .data = http::part_data::File{"/tmp/\xff.txt"}}},
    };
    test_support::RawServer raw([](test_support::RawConnection&) {});
    for (const Case& c : cases) {
        const test::Outcome outcome = send(request("POST", raw.url("/"), tb::Multipart{{c.part}}));
        ASSERT_FALSE(outcome);
        EXPECT_EQ(outcome.error().display(), "I/O error: multipart part `n`: form information not complete");
    }
    EXPECT_EQ(raw.connections(), 0U);
}

// A HEAD reads no body, whatever the request carries: otherwise libcurl waits for the
// Content-Length bytes that a HEAD response announces but never sends.
TEST_F(Uploads, HeadWithABodyEndsWithoutAResponseBody) {
    std::mutex lock;
    std::vector<std::string> seen;
    test_support::RawServer raw([&](test_support::RawConnection& connection) {
        const auto got = connection.read_request();
        if (!got) return;
        {
            const std::lock_guard guard(lock);
            seen.push_back(got->method + " " + got->header("Content-Length").value_or("-"));
        }
        connection.send("HTTP/1.1 200 OK\r\nContent-Length: 1000\r\n\r\n");
        connection.wait_for_close();
    });
    const fs::path file = dir_.write("body.txt", "file body");
    const http::TransportBody bodies[] = {
        tb::None{}, tb::Bytes{"body"}, tb::File{file},
        tb::Multipart{
            {{.name = "p", .filename = {}, .content_type = {}, .data = http::part_data::Bytes{"x"}}}}};
    for (const http::TransportBody& body : bodies) {
        SCOPED_TRACE(body.index());
        http::TransportRequest head = request("HEAD", raw.url("/"), body);
        head.options.timeout = Duration::from_secs(20);  // a regression fails instead of hanging
        const test::Outcome outcome = send(std::move(head));
        ASSERT_TRUE(outcome) << outcome.error().display();
        EXPECT_EQ(outcome->status, 200);
        EXPECT_EQ(test::body_bytes(outcome->body), "");
        EXPECT_EQ(outcome->size, 0U);
    }
    const std::lock_guard guard(lock);
    EXPECT_EQ(seen, std::vector<std::string>(4, "HEAD -"));
}

}  // namespace
}  // namespace tavelin::http_curl
