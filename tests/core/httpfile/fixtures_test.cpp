// One small multi-request file saved with every line-ending style an editor
// may leave behind; all must read as the same requests.

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/httpfile/parser.hpp"
#include "tests/core/httpfile/test_support.hpp"

namespace tavelin::httpfile {
namespace {

using namespace test;
using K = LineKind;
using MK = Method::Kind;

// Binary mode keeps every "\r\n" as saved. Text mode would turn it into "\n" on Windows, and the
// CRLF variants would stop testing anything. A file that fails to open is reported here but still
// returns an empty string, so callers need their own check before using the text.
std::string read_fixture(const std::string& name) {
    const std::string path = std::string(TAVELIN_FIXTURES_DIR) + "/httpfile/" + name;
    std::ifstream in(path, std::ios::binary);
    EXPECT_TRUE(in.good()) << "cannot open " << path;
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The source spans stay unset because offsets shift with the line endings and the byte order mark;
// the test checks them against the blocks instead. The first URL is one string here although the
// file spreads it over a request line and two continuation lines.
std::vector<Request> expected_sample() {
    return {
        Request{
            .name = "list",
            .title = "List users",
            .method = MK::Get,
            .url = "{{host}}/users?page=2&size=10",
            .headers = {on("Accept", "application/json"), off("X-Debug", "1")},
        },
        Request{
            .name = "create",
            .title = "Create user",
            .method = MK::Post,
            .url = "{{host}}/users",
            .http_version = "HTTP/1.1",
            .headers = {on("Content-Type", "application/json")},
            .body = text_body("{\n  \"name\": \"Ann\"\n}"),
            .directives = {.timeout = Duration::from_secs(5)},
        },
        Request{
            .title = "Upload",
            .method = MK::Post,
            .url = "{{host}}/upload",
            .headers = {on("Content-Type", "multipart/form-data; boundary=\"b1\"")},
            .body = multipart("b1", {file_part("file", "a.txt", "./a.txt"), text_part("note", "hello")}),
        },
    };
}

// One inner list per block. The first block comes before any separator and yields no request, so
// four blocks give three requests. The last list ends in Body with no Blank after it, so a final
// line end must not count as an extra line.
const std::vector<std::vector<K>> kSampleKinds = {
    {K::Variable, K::Comment, K::Blank},
    {K::Separator, K::Directive, K::RequestLine, K::UrlContinuation, K::UrlContinuation, K::Header,
     K::DisabledHeader, K::Blank},
    {K::Separator, K::Directive, K::Directive, K::RequestLine, K::Header, K::Blank, K::Body, K::Body, K::Body,
     K::Blank, K::ResponseHandler, K::Blank},
    {K::Separator, K::RequestLine, K::Header, K::Blank, K::Body, K::Body, K::Body, K::Body, K::Body, K::Body,
     K::Body, K::Body, K::Body},
};

// Text bodies keep the file's own line endings; compare them in one style.
Request with_lf_bodies(Request r) {
    if (auto* t = std::get_if<body::Text>(&r.body)) {
        std::string out;
        for (std::size_t i = 0; i < t->text.size(); ++i) {
            // Only a "\r" directly before "\n" is dropped: "a\r\nb" becomes "a\nb", while a lone
            // "\r" stays and would show up as a difference.
            if (t->text[i] == '\r' && i + 1 < t->text.size() && t->text[i + 1] == '\n') continue;
            out += t->text[i];
        }
        t->text = out;
    }
    return r;
}

TEST(ParserFixtures, EveryVariantReadsAsTheSameRequests) {
    const std::string variants[] = {
        "sample-lf.http",           "sample-crlf.http", "sample-mixed.http",
        "sample-no-final-eol.http", "sample-bom.http",
    };
    const std::vector<Request> expected = expected_sample();
    for (const std::string& name : variants) {
        SCOPED_TRACE(name);
        const std::string text = read_fixture(name);
        ASSERT_FALSE(text.empty());
        std::vector<Block> blocks = parse_checked(text);
        EXPECT_EQ(kinds_of(blocks), kSampleKinds);

        std::vector<Request> requests = requests_of(blocks);
        ASSERT_EQ(requests.size(), expected.size());
        for (std::size_t i = 0; i < expected.size(); ++i) {
            SCOPED_TRACE("request " + std::to_string(i));
            // Request i comes from block i + 1, since block 0 holds only the variable and comment
            // lines.
            EXPECT_EQ(requests[i].source, blocks[i + 1].span);
            // These variants use plain "\n", so they are compared untouched; normalising them too
            // would hide a stray "\r" in a body.
            if (name == "sample-lf.http" || name == "sample-bom.http" || name == "sample-no-final-eol.http") {
                expect_request(requests[i], expected[i]);
            } else {
                expect_request(with_lf_bodies(requests[i]), expected[i]);
            }
        }
    }
}

// Checks what the normalising above hides: inner line ends stay "\r\n", while the one after the
// closing brace is not part of the body.
TEST(ParserFixtures, CrlfKeepsInnerLineEndsOfTextBodies) {
    std::vector<Request> requests = requests_of(parse_checked(read_fixture("sample-crlf.http")));
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[1].body, text_body("{\r\n  \"name\": \"Ann\"\r\n}"));
}

TEST(ParserFixtures, EmptyFileHasNoBlocks) {
    const std::string text = read_fixture("empty.http");
    EXPECT_TRUE(text.empty());
    EXPECT_TRUE(parser::parse(text).empty());
}

}  // namespace
}  // namespace tavelin::httpfile
