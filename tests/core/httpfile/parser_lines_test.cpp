// How the parser cuts a text into lines and blocks and what kind each line gets.

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "core/httpfile/parser.hpp"
#include "tests/core/httpfile/test_support.hpp"

namespace tavelin::httpfile {
namespace {

using namespace test;
using K = LineKind;
using Kinds = std::vector<std::vector<LineKind>>;

// Spans are half-open byte ranges that include the line end, so each line or block starts where
// the one before it stops.
TEST(ParserLines, SpansOfLinesAndBlocks) {
    // A "\r" alone ends no line; the piece after the last "\n" is a line only when non-empty.
    const std::string_view text = "GET a\rb\r\n\n### t\nx";
    std::vector<Block> blocks = parse_checked(text);
    // The size checks are ASSERTs because the lines below index into the vectors, which would be
    // out of bounds if the parser cut the text differently.
    ASSERT_EQ(blocks.size(), 2u);
    ASSERT_EQ(blocks[0].lines.size(), 2u);
    // The first line has nine bytes: five for GET a, the lone carriage return at offset 5, b at 6,
    // and the CRLF at 7 and 8. The range therefore ends at 9.
    EXPECT_EQ(blocks[0].lines[0].span, (SourceSpan{0, 9}));
    EXPECT_EQ(blocks[0].lines[1].span, (SourceSpan{9, 10}));
    // A block reaches from the start of its first line to the end of its last, so the blank line
    // at 9 still belongs to the first block.
    EXPECT_EQ(blocks[0].span, (SourceSpan{0, 10}));
    ASSERT_EQ(blocks[1].lines.size(), 2u);
    EXPECT_EQ(blocks[1].lines[0].span, (SourceSpan{10, 16}));
    // The last line has no line end, so its span is the single byte x and stops at the end of the
    // text.
    EXPECT_EQ(blocks[1].lines[1].span, (SourceSpan{16, 17}));
    EXPECT_EQ(blocks[1].span, (SourceSpan{10, 17}));
    ASSERT_TRUE(blocks[1].request);
    // The source of a request is the span of its whole block. It starts at the separator at 10,
    // not at the request line at 16.
    EXPECT_EQ(blocks[1].request->source, (SourceSpan{10, 17}));
}

struct KindsCase {
    const char* what;
    std::string_view text;
    // The outer vector has one entry per block, the inner one a kind per line. Empty braces thus
    // mean no block at all, which differs from a block with one blank line.
    Kinds kinds;
};

void expect_kinds(const std::vector<KindsCase>& cases) {
    for (const KindsCase& c : cases) {
        // PrintToString shows line ends and tabs as escapes, so a failing row can be told from
        // others that differ only in white space.
        SCOPED_TRACE(std::string(c.what) + ": " + ::testing::PrintToString(std::string(c.text)));
        EXPECT_EQ(kinds_of(parse_checked(c.text)), c.kinds);
    }
}

// Three or more hashes in the first column start a new block wherever they stand, even in a body
// or an open script. In the script row the cut leaves the closing %} in the second block, where it
// is the first line that is no separator, comment or blank and so becomes the request line. An
// indented separator is only a comment.
TEST(ParserLines, Blocks) {
    expect_kinds({
        {"empty text", "", {}},
        {"a lone line end", "\n", {{K::Blank}}},
        {"white space without line end", " \t", {{K::Blank}}},
        {"request then titled request",
         "GET http://a\n### T\nGET http://b\n",
         {{K::RequestLine}, {K::Separator, K::RequestLine}}},
        {"preamble block has no request",
         "@x = 1\n# c\n###\nGET http://a\n",
         {{K::Variable, K::Comment}, {K::Separator, K::RequestLine}}},
        {"separator alone", "###", {{K::Separator}}},
        {"separator without line end starts a block", "x\n###", {{K::RequestLine}, {K::Separator}}},
        {"separators back to back", "### a\n### b\n", {{K::Separator}, {K::Separator}}},
        {"two hashes are a comment", "##\nGET a\n", {{K::Comment, K::RequestLine}}},
        {"indented separator before the request", "  ### x\nGET a\n", {{K::Comment, K::RequestLine}}},
        {"indented separator after the request", "GET a\n  ### x\n", {{K::RequestLine, K::Comment}}},
        {"four hashes", "#### T\nGET a", {{K::Separator, K::RequestLine}}},
        {"separator inside a body",
         "POST a\n\nbody\n###\nGET b\n",
         {{K::RequestLine, K::Blank, K::Body}, {K::Separator, K::RequestLine}}},
        {"separator inside a script",
         "GET a\n> {%\nx\n### y\n%}\n",
         {{K::RequestLine, K::ResponseHandler, K::ResponseHandler}, {K::Separator, K::RequestLine}}},
    });
}

// Up to the request line, whatever is not blank, a comment, a directive or a file variable is
// taken as the request line, even a handler or something shaped like a header. That happens once
// per block: a second GET line is unknown.
TEST(ParserLines, BeforeTheRequestLine) {
    expect_kinds({
        {"preamble",
         "\n# @name a\n  // @no-log\n// c\n#\n//\n@v=1\n \nGET a\n",
         {{K::Blank, K::Directive, K::Directive, K::Comment, K::Comment, K::Comment, K::Variable, K::Blank,
           K::RequestLine}}},
        {"a single slash is no comment", "/x\n", {{K::RequestLine}}},
        {"response handler taken as request line", "> {% x %}\nX: 1\n", {{K::RequestLine, K::Header}}},
        {"response reference taken as request line", "<> r.json\n", {{K::RequestLine}}},
        {"a header taken as request line", "Accept: x\nX: 1\n", {{K::RequestLine, K::Header}}},
        {"only one request line", "GET a\nGET b\n", {{K::RequestLine, K::Unknown}}},
    });
}

// The same text changes kind once the request line has been seen. Directives become comments, and
// @v = 1 is unknown among headers but body text after the blank line. A commented line counts as a
// disabled header when it has a name and a colon, but # @x: y does not, because of the @. After a
// <> line, X: 1 is no longer read as a header.
TEST(ParserLines, HeaderSection) {
    expect_kinds({
        {"directive after the request line is a comment",
         "GET a\n# @name x\n",
         {{K::RequestLine, K::Comment}}},
        {"file variable in headers", "GET a\n@v = 1\n", {{K::RequestLine, K::Unknown}}},
        {"file variable in body", "GET a\n\n@v = 1\n", {{K::RequestLine, K::Blank, K::Body}}},
        {"disabled headers and comments",
         "GET a\n# X: 1\n# plain comment\n//Y:2\n#\n# @x: y\n",
         {{K::RequestLine, K::DisabledHeader, K::Comment, K::DisabledHeader, K::Comment, K::Comment}}},
        {"scheme line is a header", "GET a\nhttps://b.example\n", {{K::RequestLine, K::Header}}},
        {"non-header", "GET a\nnot a header\n", {{K::RequestLine, K::Unknown}}},
        {"indented handler is unknown",
         "GET a\n  > x\n> y\n",
         {{K::RequestLine, K::Unknown, K::ResponseHandler}}},
        {"reference then anything",
         "GET a\n<> prev.json\nX: 1\n\n",
         {{K::RequestLine, K::ResponseRef, K::Unknown, K::Blank}}},
        {"crlf",
         "GET a\r\nX: 1\r\n\r\nbody\r\n\r\n",
         {{K::RequestLine, K::Header, K::Blank, K::Body, K::Blank}}},
    });
}

// Pieces that start with ? or & need no indent, but a path piece does: /b in the first column is
// unknown. The run must follow the request line directly, so after X: 1 an indented ?q=1 is
// unknown too. Two slashes make a comment even where a path piece could stand.
TEST(ParserLines, UrlContinuations) {
    expect_kinds({
        {"query pieces with or without indent",
         "GET a\n?x=1\n&y=2\n  ?z\n\t&w\n",
         {{K::RequestLine, K::UrlContinuation, K::UrlContinuation, K::UrlContinuation, K::UrlContinuation}}},
        {"indented path", "GET a\n  /b\n", {{K::RequestLine, K::UrlContinuation}}},
        {"non-indented path", "GET a\n/b\n", {{K::RequestLine, K::Unknown}}},
        {"indented double slash is a comment",
         "GET a\n  /b\n  //c\n",
         {{K::RequestLine, K::UrlContinuation, K::Comment}}},
        {"only right after the request line",
         "GET a\nX: 1\n  ?q=1\n  /p\n",
         {{K::RequestLine, K::Header, K::Unknown, K::Unknown}}},
        {"a header ends them", "GET a\n  ?x\nX: 1\n", {{K::RequestLine, K::UrlContinuation, K::Header}}},
    });
}

// A script starts at > {% and runs through the first line that contains %}, whatever that line
// holds besides. Blank lines and lines with # inside it are still handler lines. The opening line
// is searched as a whole, so in > {%} the one percent sign serves both marks and the script closes
// at once, leaving foo unknown. After a handler, a line that is no handler, reference, comment or
// blank is unknown and not body.
TEST(ParserLines, ResponseHandlers) {
    expect_kinds({
        {"script after body, comment after script",
         "POST a\n\n{}\n\n\n> {%\n  s();\n%}\n# done\n",
         {{K::RequestLine, K::Blank, K::Body, K::Blank, K::Blank, K::ResponseHandler, K::ResponseHandler,
           K::ResponseHandler, K::Comment}}},
        {"after a handler",
         "POST a\n\nx\n> {% s %}\nGET b\n\n> y\n<> z\n  > w\n// c\n",
         {{K::RequestLine, K::Blank, K::Body, K::ResponseHandler, K::Unknown, K::Blank, K::ResponseHandler,
           K::ResponseRef, K::Unknown, K::Comment}}},
        {"script right after headers",
         "GET a\nX: 1\n> {%\nscript\n%}\n",
         {{K::RequestLine, K::Header, K::ResponseHandler, K::ResponseHandler, K::ResponseHandler}}},
        {"unclosed script runs to the end of the block",
         "GET a\n> {%\n\nfoo\n  # x\n",
         {{K::RequestLine, K::ResponseHandler, K::ResponseHandler, K::ResponseHandler, K::ResponseHandler}}},
        {"close mark anywhere in a line",
         "GET a\n> {%\nx %} y\nz\n",
         {{K::RequestLine, K::ResponseHandler, K::ResponseHandler, K::Unknown}}},
        {"close mark searched in the whole opening line",
         "GET a\n> {%}\nfoo\n",
         {{K::RequestLine, K::ResponseHandler, K::Unknown}}},
        {"second script after a handler",
         "GET a\n> x\n> {%\ny\n%}\n",
         {{K::RequestLine, K::ResponseHandler, K::ResponseHandler, K::ResponseHandler, K::ResponseHandler}}},
        {"'>' without a blank is body", "POST a\n\nx\n>x\n", {{K::RequestLine, K::Blank, K::Body, K::Body}}},
    });
}

// Blank lines after the last body line with content are not body. In the handler row the empty
// line between x and > h turns blank although a handler and an unknown line follow it. Blank lines
// before or between content keep their body kind, since they are part of the body text.
TEST(ParserLines, TrailingBlankBodyLinesBecomeBlank) {
    expect_kinds({
        {"only blank body lines", "POST a\n\n\n \n", {{K::RequestLine, K::Blank, K::Blank, K::Blank}}},
        {"walk stops at content",
         "POST a\n\n\nx\n\n \t\n",
         {{K::RequestLine, K::Blank, K::Body, K::Body, K::Blank, K::Blank}}},
        {"inner white-space line stays body",
         "POST a\n\nx\n  \ny\n",
         {{K::RequestLine, K::Blank, K::Body, K::Body, K::Body}}},
        {"through handler and unknown lines",
         "POST a\n\nx\n\n> h\nzzz\n\n",
         {{K::RequestLine, K::Blank, K::Body, K::Blank, K::ResponseHandler, K::Unknown, K::Blank}}},
        {"a comment in a body is body",
         "POST a\n\nx\n# c\n\n",
         {{K::RequestLine, K::Blank, K::Body, K::Body, K::Blank}}},
        {"before a new block",
         "POST a\n\nx\n\n\n### b\n",
         {{K::RequestLine, K::Blank, K::Body, K::Blank, K::Blank}, {K::Separator}}},
    });
}

// A file variable, a comment, then a titled request with every kind of line
// a typical request has, down to a response handler after its body.
TEST(ParserLines, WorkedExample) {
    // The first two lines take 20 and 18 bytes, which puts the separator at offset 38, where the
    // second block begins.
    const std::string text =
        "@host = example.com\n"
        "# shared settings\n"
        "### Get user\n"
        "# @name getUser\n"
        "GET https://{{host}}/users\n"
        "    ?id=1  \n"
        "Accept: application/json\n"
        "# X-Trace: on\n"
        "\n"
        "{\"id\": 1,\n"
        " \"ok\": true}\n"
        "\n"
        "> {% client.log(response.status); %}\n";
    std::vector<Block> blocks = parse_checked(text);
    EXPECT_EQ(kinds_of(blocks),
              (Kinds{{K::Variable, K::Comment},
                     {K::Separator, K::Directive, K::RequestLine, K::UrlContinuation, K::Header,
                      K::DisabledHeader, K::Blank, K::Body, K::Body, K::Blank, K::ResponseHandler}}));
    ASSERT_EQ(blocks.size(), 2u);
    // A block with just variables and comments keeps its lines but yields no request, so two
    // blocks give one request below.
    EXPECT_FALSE(blocks[0].request);
    EXPECT_EQ(blocks[1].span, (SourceSpan{38, text.size()}));
    std::vector<Request> requests = requests_of(blocks);
    ASSERT_EQ(requests.size(), 1u);
    // The URL joins the request line and the continuation with the blanks around ?id=1 removed.
    // The title comes from the separator and the name from the directive. The body stops before
    // the blank line ahead of the handler.
    EXPECT_EQ(requests[0], (Request{
                               .name = "getUser",
                               .title = "Get user",
                               .method = Method::Kind::Get,
                               .url = "https://{{host}}/users?id=1",
                               .headers = {on("Accept", "application/json"), off("X-Trace", "on")},
                               .body = text_body("{\"id\": 1,\n \"ok\": true}"),
                               .source = blocks[1].span,
                           }));
}

}  // namespace
}  // namespace tavelin::httpfile
