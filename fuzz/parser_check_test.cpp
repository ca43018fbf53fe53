// The invariant check must itself fire: each case breaks one property of a
// correct parse and expects the check to name it. A check that never fires
// would let the fuzzer run for hours proving nothing.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "core/httpfile/model.hpp"
#include "core/httpfile/parser.hpp"
#include "fuzz/parser_check.hpp"

namespace {

using tavelin::fuzzing::blocks_violation;
using tavelin::fuzzing::parser_violation;
using tavelin::httpfile::Block;
using tavelin::httpfile::LineKind;
namespace body = tavelin::httpfile::body;

// Block 0: a file variable and a comment. Block 1: a request with a directive,
// a header, a body, a trailing blank line and a handler.
constexpr std::string_view kText =
    "@host = example.com\n"
    "# comment\n"
    "### Title\n"
    "# @name one\n"
    "POST {{host}}/a\n"
    "Content-Type: text/plain\n"
    "\n"
    "body line\n"
    "\n"
    "> {% client.log(1) %}\n"
    "### Second\n"
    "GET /b";

// Parses anew on each call, so a case can damage its own blocks without touching the next case.
// The spans are offsets into kText, so blocks_violation has to be given that same text.
std::vector<Block> parsed() {
    return tavelin::httpfile::parser::parse(kText);
}

// The control for the broken cases: if the check rejected untouched parser output, a violation
// reported there would prove nothing.
TEST(ParserCheck, AcceptsTheParsersOwnOutput) {
    EXPECT_EQ(blocks_violation(kText, parsed()), std::nullopt);
    EXPECT_EQ(parser_violation(kText), std::nullopt);
    EXPECT_EQ(parser_violation(""), std::nullopt);
    // Bytes that are not UTF-8, a CRLF line end, a ### without a title, and a byte order mark as a
    // last line that has no line end.
    EXPECT_EQ(parser_violation("\xff\xfe\r\n###\n\xef\xbb\xbf"), std::nullopt);
}

// The broken cases index blocks and lines without checking bounds, so a change to kText or to the
// parser should show up here as a wrong shape. The size assertions stop this test before an index
// could run past the end.
TEST(ParserCheck, SampleHasTheShapeTheCasesAssume) {
    const std::vector<Block> blocks = parsed();
    ASSERT_EQ(blocks.size(), 3U);
    ASSERT_FALSE(blocks[0].request.has_value());
    ASSERT_TRUE(blocks[1].request.has_value());
    ASSERT_EQ(blocks[1].lines.size(), 8U);
    EXPECT_EQ(blocks[1].lines[2].kind, LineKind::RequestLine);
    EXPECT_EQ(blocks[1].lines[5].kind, LineKind::Body);
    EXPECT_EQ(blocks[1].lines[6].kind, LineKind::Blank);
    EXPECT_TRUE(std::holds_alternative<body::Text>(blocks[1].request->body));
}

// One row of the table: mutate edits a parse in place, and message ties the report to the intended
// rule, since one edit can break several.
struct BreakCase {
    const char* what;
    const char* message;  // a fragment the violation must contain
    std::function<void(std::vector<Block>&)> mutate;
};

TEST(ParserCheck, NamesEveryBrokenProperty) {
    const std::vector<BreakCase> cases = {
        {"last block missing", "last block ends at", [](auto& b) { b.pop_back(); }},
        {"block not adjacent", "previous block ended at", [](auto& b) { b[1].span.start += 1; }},
        {"first block not at 0", "first block starts at", [](auto& b) { b[0].span.start = 1; }},
        {"block without lines", "has no lines", [](auto& b) { b[0].lines.clear(); }},
        {"line end inside a line", "line end before its last byte",
         [](auto& b) {
             b[0].lines[0].span.end = b[0].lines[1].span.end;
             b[0].lines.erase(b[0].lines.begin() + 1);
         }},
        {"line cut before its end", "ends neither after a line end",
         [](auto& b) {
             // Moves the shared edge from 20 to 17, so the two lines still touch and only the
             // place of the cut, inside "example.com", is wrong.
             b[0].lines[0].span.end -= 3;
             b[0].lines[1].span.start -= 3;
         }},
        {"line kind out of range", "kind value 13",
         [](auto& b) { b[0].lines[1].kind = static_cast<LineKind>(13); }},
        {"separator on a later line", "Separator but not a first line",
         [](auto& b) { b[1].lines[1].kind = LineKind::Separator; }},
        {"### line not a separator", "begins its block with ###",
         [](auto& b) { b[1].lines[0].kind = LineKind::Comment; }},
        {"two request lines", "holds 2 request lines",
         [](auto& b) { b[1].lines[3].kind = LineKind::RequestLine; }},
        {"request line without request", "request line but no request",
         [](auto& b) { b[1].request.reset(); }},
        {"request without request line", "request without a request line",
         [](auto& b) { b[0].request = b[1].request; }},
        {"header before the request line", "Header before a request line",
         [](auto& b) { b[0].lines[1].kind = LineKind::Header; }},
        {"directive after the request line", "Directive after the request line",
         [](auto& b) { b[1].lines[3].kind = LineKind::Directive; }},
        {"continuation after a header", "UrlContinuation after Header",
         [](auto& b) { b[1].lines[4].kind = LineKind::UrlContinuation; }},
        {"blank last body line", "blank last Body line",
         [](auto& b) { b[1].lines[6].kind = LineKind::Body; }},
        {"source differs from the block", "differs from the block span",
         [](auto& b) { b[1].request->source.end -= 1; }},
        {"text body not its lines", "text body differs",
         [](auto& b) { b[1].request->body = body::Text{"other"}; }},
        {"body without body lines", "body but no Body lines",
         [](auto& b) { b[2].request->body = body::Text{""}; }},
        {"line end in a header", "holds a line end",
         [](auto& b) { b[1].request->headers[0].value = "a\nb"; }},
    };
    for (const BreakCase& c : cases) {
        // The cases share the same assertions, so this label is what tells which of them failed.
        SCOPED_TRACE(c.what);
        std::vector<Block> blocks = parsed();
        c.mutate(blocks);
        const auto violation = blocks_violation(kText, blocks);
        // Ends the whole test at the first case that goes unnoticed, because the next line
        // dereferences the optional.
        ASSERT_NE(violation, std::nullopt);
        EXPECT_NE(violation->find(c.message), std::string::npos) << *violation;
    }
}

// Tries the mismatch both ways: three blocks for a text without bytes, then the 144 bytes of kText
// without a block.
TEST(ParserCheck, EmptyTextMustGiveNoBlocks) {
    EXPECT_NE(blocks_violation("", parsed()), std::nullopt);
    EXPECT_NE(blocks_violation(kText, {}), std::nullopt);
}

}  // namespace
