/*
 * Pins down what the HTTP records report about themselves: header lookup, phase lengths, reason
 * phrases, error texts, debug strings and the sharing of bodies. Most tests walk a table of inputs
 * and expected results and add a trace, so that a failure names its row. Debug strings are
 * compared character by character, so a changed field order or separator fails here. The body
 * tests follow shared ownership instead: copies hold the same bytes or file, and a temporary file
 * stays on disk until its last holder is gone.
 */
#include "core/http/records.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include <fmt/format.h>

namespace tavelin::http {
namespace {

// Whole milliseconds only; rows that need finer steps build a Duration from seconds and
// nanoseconds.
Duration ms(std::uint64_t n) {
    return Duration::from_millis(n);
}

TEST(ResponseContentType, FirstMatchingHeaderOrEmpty) {
    Response response;
    EXPECT_EQ(response.content_type(), "");

    response.headers = {{"Content-Type-Options", "nosniff"}, {"X-Content-Type", "a/b"}};
    EXPECT_EQ(response.content_type(), "");  // only the exact name counts

    // List order decides: the entry pushed first wins over a later one that differs only in letter
    // case.
    response.headers.push_back({"Content-Type", "text/html"});
    response.headers.push_back({"content-type", "application/json"});
    EXPECT_EQ(response.content_type(), "text/html");

    response.headers = {{"CONTENT-TYPE", ""}, {"content-type", "application/json"}};
    EXPECT_EQ(response.content_type(), "");  // present but empty is still the first
}

TEST(TimingsPhases, DifferencesFlooredAtZero) {
    using Phases = std::vector<Duration>;
    // The instants are dns, connect, tls, ttfb and total, counted from one common start, and each
    // phase is the distance to the instant before it. The second row gives 2, 5-2=3, 9-5=4, 12-9=3
    // and 20-12=8. With tls at 0 the wait falls back to connect, so the first row has 12-5=7. In
    // the last row 2.1s-1.9s must borrow a second to give 200ms.
    const struct {
        Timings timings;
        Phases expected;
    } cases[] = {
        // Plain HTTP: no TLS, the wait is measured from the connection.
        {{ms(2), ms(5), ms(0), ms(12), ms(20)}, {ms(2), ms(3), ms(0), ms(7), ms(8)}},
        {{ms(2), ms(5), ms(9), ms(12), ms(20)}, {ms(2), ms(3), ms(4), ms(3), ms(8)}},
        // Missing or out-of-order instants never give a negative phase.
        {{ms(2), ms(5), ms(0), ms(12), ms(10)}, {ms(2), ms(3), ms(0), ms(7), ms(0)}},
        {{ms(7), ms(0), ms(0), ms(0), ms(0)}, {ms(7), ms(0), ms(0), ms(0), ms(0)}},
        {{}, {ms(0), ms(0), ms(0), ms(0), ms(0)}},
        // Borrowing across the second boundary.
        {{Duration{1, 900'000'000}, Duration{2, 100'000'000}, {}, Duration{3, 0}, Duration{3, 1}},
         {Duration{1, 900'000'000}, ms(200), ms(0), ms(900), Duration{0, 1}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(to_debug_string(c.timings));
        const auto phases = c.timings.phases();
        // Stops the test on a wrong count, because the loop below indexes five entries.
        ASSERT_EQ(phases.size(), 5U);
        const std::string_view labels[] = {"DNS lookup", "TCP connect", "TLS handshake", "Waiting (TTFB)",
                                           "Download"};
        for (std::size_t i = 0; i < 5; ++i) {
            EXPECT_EQ(phases[i].first, labels[i]);
            EXPECT_EQ(phases[i].second, c.expected[i]) << phases[i].first;
        }
    }
}

TEST(ReasonPhrase, KnownCodesOnly) {
    // An empty phrase means the code has none. Those rows sit in the gaps between known codes and
    // at 0 and 65535, the two ends of the 16-bit range.
    const struct {
        std::uint16_t status;
        std::string_view phrase;
    } cases[] = {
        {100, "Continue"},
        {200, "OK"},
        {207, "Multi-Status"},
        {304, "Not Modified"},
        {308, "Permanent Redirect"},
        {404, "Not Found"},
        {413, "Content Too Large"},
        {416, "Range Not Satisfiable"},
        {418, "I'm a teapot"},
        {422, "Unprocessable Content"},
        {451, "Unavailable For Legal Reasons"},
        {505, "HTTP Version Not Supported"},
        {0, ""},
        {102, ""},
        {103, ""},
        {208, ""},
        {226, ""},
        {305, ""},
        {306, ""},
        {421, ""},
        {423, ""},
        {424, ""},
        {506, ""},
        {511, ""},
        {599, ""},
        {65535, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.status);
        EXPECT_EQ(reason_phrase(c.status), c.phrase);
    }
}

TEST(ReasonPhrase, KnowsExactlyTheListedCodes) {
    std::vector<std::uint16_t> known;
    // The counter is wider than the status type: a 16-bit one would wrap from 65535 to 0 and the
    // loop would never end.
    for (std::uint32_t code = 0; code <= 0xFFFF; ++code) {
        if (!reason_phrase(static_cast<std::uint16_t>(code)).empty())
            known.push_back(static_cast<std::uint16_t>(code));
    }
    // Built in ascending order, because the sweep collects codes that way and vector comparison
    // depends on order. The list comes to 49 codes.
    std::vector<std::uint16_t> expected{100, 101};
    for (std::uint16_t c = 200; c <= 207; ++c) expected.push_back(c);
    for (std::uint16_t c = 300; c <= 304; ++c) expected.push_back(c);
    expected.insert(expected.end(), {307, 308});
    for (std::uint16_t c = 400; c <= 418; ++c) expected.push_back(c);
    expected.insert(expected.end(), {422, 425, 426, 428, 429, 431, 451});
    for (std::uint16_t c = 500; c <= 505; ++c) expected.push_back(c);
    EXPECT_EQ(known, expected);
}

TEST(TransportErrorMessage, DisplayAndDebugForms) {
    using namespace transport_error;
    // The display form puts a prefix before the carried text, except for Other, which shows its
    // text alone and so can be empty. The debug form names the kind and quotes the text with
    // escapes.
    const struct {
        TransportError error;
        std::string_view display;
        std::string_view debug;
    } cases[] = {
        {{Cancelled{}}, "cancelled", "Cancelled"},
        {{Timeout{}}, "timed out", "Timeout"},
        {{InvalidUrl{"bad"}}, "invalid URL: bad", R"(InvalidUrl("bad"))"},
        {{Dns{"no such host"}}, "could not resolve host: no such host", R"(Dns("no such host"))"},
        {{Connect{"refused"}}, "could not connect: refused", R"(Connect("refused"))"},
        {{Tls{"bad cert"}}, "TLS error: bad cert", R"(Tls("bad cert"))"},
        {{Io{"disk full"}}, "I/O error: disk full", R"(Io("disk full"))"},
        {{Other{"something"}}, "something", R"(Other("something"))"},
        {{Other{""}}, "", R"(Other(""))"},
        // Quotes and line breaks in a carried text cannot break the trace line.
        {{Io{"a \"b\"\nc"}}, "I/O error: a \"b\"\nc", R"(Io("a \"b\"\nc"))"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.debug));
        EXPECT_EQ(c.error.display(), c.display);
        EXPECT_EQ(c.error.message(), c.display);
        EXPECT_EQ(to_debug_string(c.error), c.debug);
        // Formatting with fmt gives the debug form, not the display text: a timeout prints as
        // Timeout.
        EXPECT_EQ(fmt::format("{}", c.error), c.debug);
    }
}

TEST(ResponseDebug, RecordWithEveryFieldInOrder) {
    // The body string is built with an explicit length of 4, since reading it as a C string would
    // stop at the zero byte after "hi". Its bytes print as unsigned numbers, so 0xff becomes 255.
    Response response{
        .status = 200,
        .reason = "OK",
        .http_version = "HTTP/1.1",
        .headers = {{"Content-Type", "text/plain"}, {"X-Id", "7"}},
        .body = response_body::InMemory{std::make_shared<const std::string>(std::string("hi\0\xff", 4))},
        .timings = {ms(2), ms(5), ms(0), Duration{0, 12'500'000}, Duration{1, 500'000'000}},
        .size = 4,
        .effective_url = "http://example.test/a",
    };
    EXPECT_EQ(
        to_debug_string(response),
        R"(Response { status: 200, reason: "OK", http_version: "HTTP/1.1", )"
        R"(headers: [("Content-Type", "text/plain"), ("X-Id", "7")], body: InMemory([104, 105, 0, 255]), )"
        R"(timings: Timings { dns: 2ms, connect: 5ms, tls: 0ns, ttfb: 12.5ms, total: 1.5s }, )"
        R"(size: 4, effective_url: "http://example.test/a" })");
    EXPECT_EQ(fmt::format("{}", response), to_debug_string(response));

    // The test creates no file at this path; the debug form shows the path, not any content.
    const ResponseBody file =
        response_body::TempFile{std::make_shared<const TempFile>("/tmp/tavelin-response-abc123")};
    EXPECT_EQ(to_debug_string(file), R"(TempFile("/tmp/tavelin-response-abc123"))");
}

// The redirects that led to a response close its record; a response without any keeps the
// short form above.
TEST(ResponseDebug, RedirectsFollowTheEffectiveUrl) {
    // Fields left out here keep their defaults, hence the empty version, zero timings and size 0
    // in the text.
    Response response{.status = 200, .reason = "OK", .effective_url = "http://b.test/"};
    response.body = response_body::InMemory{std::make_shared<const std::string>()};
    response.redirects = {{"http://a.test/login", 302, {{"Set-Cookie", "sid=\"1\""}, {"Location", "/next"}}},
                          {"http://a.test/next", 307, {}}};
    EXPECT_EQ(to_debug_string(response),
              R"(Response { status: 200, reason: "OK", http_version: "", headers: [], body: InMemory([]), )"
              R"(timings: Timings { dns: 0ns, connect: 0ns, tls: 0ns, ttfb: 0ns, total: 0ns }, size: 0, )"
              R"(effective_url: "http://b.test/", redirects: [)"
              R"(Redirect { url: "http://a.test/login", status: 302, )"
              R"(headers: [("Set-Cookie", "sid=\"1\""), ("Location", "/next")] }, )"
              R"(Redirect { url: "http://a.test/next", status: 307, headers: [] }] })");
}

TEST(DurationDebug, LargestUnitWithTrimmedFraction) {
    // Each pair is seconds and nanoseconds. The unit is the largest one with a non-zero whole
    // part, and trailing zeros of the fraction are dropped: 1500ns gives 1.5 in microseconds,
    // 2000001ns gives 2.000001ms. The last row would overflow 64 bits if the whole duration were
    // first turned into nanoseconds.
    const struct {
        Duration duration;
        std::string_view text;
    } cases[] = {
        {{}, "0ns"},
        {{0, 999}, "999ns"},
        {{0, 1'500}, "1.5\u00b5s"},
        {{0, 2'000'000}, "2ms"},
        {{0, 2'000'001}, "2.000001ms"},
        {{3, 0}, "3s"},
        {{1, 1}, "1.000000001s"},
        {{18'446'744'073'709'551'615U, 999'999'999}, "18446744073709551615.999999999s"},
    };
    for (const auto& c : cases) EXPECT_EQ(to_debug_string(c.duration), c.text);
}

class TempFileBody : public ::testing::Test {
  protected:
    void SetUp() override {
        path_ = std::filesystem::temp_directory_path() /
                fmt::format("tavelin-records-test-{}", ::testing::UnitTest::GetInstance()->random_seed());
        std::ofstream(path_) << "body";
        // Without this check, a file that was never written would let the final "no longer exists"
        // expectation pass.
        ASSERT_TRUE(std::filesystem::exists(path_));
    }
    // Cleans up after a failed test; after a passing one the file is already gone, which remove
    // reports by returning false rather than throwing.
    void TearDown() override { std::filesystem::remove(path_); }
    std::filesystem::path path_;
};

TEST_F(TempFileBody, RemovedWhenTheLastHolderLetsGo) {
    std::optional<ResponseBody> original = response_body::TempFile{std::make_shared<const TempFile>(path_)};
    std::optional<ResponseBody> clone = *original;
    EXPECT_EQ(*clone, *original);  // a clone shares the same file

    original.reset();
    EXPECT_TRUE(std::filesystem::exists(path_));

    // The last holder may well be another thread (a save task, body preparation).
    std::thread([body = std::move(*clone)]() mutable { ResponseBody gone = std::move(body); }).join();
    // The move emptied the body but left the optional engaged, so it is reset as well. The join
    // has already waited for the thread to drop its reference, so the check below cannot run too
    // early.
    clone.reset();
    EXPECT_FALSE(std::filesystem::exists(path_));
}

TEST(InMemoryBody, ClonesShareTheBytesAndCompareByContent) {
    const auto bytes = std::make_shared<const std::string>("abc");
    const ResponseBody body = response_body::InMemory{bytes};
    const ResponseBody clone = body;
    // Equal addresses show that copying a body copies the pointer, not the bytes; the next checks
    // use separate allocations to show that equality looks at content.
    EXPECT_EQ(std::get<response_body::InMemory>(clone).bytes.get(), bytes.get());
    EXPECT_EQ(clone, ResponseBody(response_body::InMemory{std::make_shared<const std::string>("abc")}));
    EXPECT_NE(clone, ResponseBody(response_body::InMemory{std::make_shared<const std::string>("abd")}));
    // A body made without bytes equals one that holds an empty string.
    EXPECT_EQ(ResponseBody(response_body::InMemory{}),
              ResponseBody(response_body::InMemory{std::make_shared<const std::string>()}));
}

}  // namespace
}  // namespace tavelin::http
