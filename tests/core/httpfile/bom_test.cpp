// A file saved with a UTF-8 byte-order mark reads like the same file without
// it, while the mark itself stays in the text and in the first line's span.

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

const std::string kBom = "\xEF\xBB\xBF";

TEST(ParserByteOrderMark, FileParsesAsWithoutIt) {
    const std::string_view rests[] = {
        "### T\nGET http://a\n",
        "###\r\nGET http://a\r\n",
        "# c\nGET http://a\n",
        "// c\nGET http://a\n",
        "# @name n\nGET http://a\n",
        "// @timeout 5\nGET http://a\n",
        "@v = 1\nGET http://a\n",
        "POST http://a\n",
        "http://a\n",
        "POST http://a HTTP/1.1\nX: 1\n\nbody\n",
        "\n",
        "  \t\nGET http://a",
        "GET http://a\n### second\nPUT http://b\n",
    };
    for (std::string_view rest : rests) {
        SCOPED_TRACE(::testing::PrintToString(std::string(rest)));
        const std::string with = kBom + std::string(rest);
        std::vector<Block> plain = parse_checked(rest);
        std::vector<Block> marked = parse_checked(with);
        EXPECT_EQ(kinds_of(marked), kinds_of(plain));
        ASSERT_EQ(marked.size(), plain.size());
        for (std::size_t b = 0; b < plain.size(); ++b) {
            ASSERT_EQ(marked[b].lines.size(), plain[b].lines.size());
            for (std::size_t l = 0; l < plain[b].lines.size(); ++l) {
                // Every span moves by the mark's length, except that the first line takes the mark in.
                SourceSpan shifted{plain[b].lines[l].span.start + 3, plain[b].lines[l].span.end + 3};
                if (b == 0 && l == 0) shifted.start = 0;
                EXPECT_EQ(marked[b].lines[l].span, shifted);
            }
            ASSERT_EQ(marked[b].request.has_value(), plain[b].request.has_value());
            if (plain[b].request) expect_request(*marked[b].request, *plain[b].request);
        }
    }
}

TEST(ParserByteOrderMark, NeverReachesMethodUrlOrTitle) {
    Request post = only_request(kBom + "POST http://a\n");
    EXPECT_EQ(post.method, Method(Method::Kind::Post));
    EXPECT_EQ(post.url, "http://a");
    EXPECT_EQ(post.source.start, 0u);
    EXPECT_EQ(only_request(kBom + "http://a\n").url, "http://a");
    EXPECT_EQ(only_request(kBom + "### T\nGET http://a\n").title, "T");
}

TEST(ParserByteOrderMark, OnlyTheFileStartCounts) {
    // A mark anywhere else is an ordinary character, and no white space.
    Request later = requests_of(parse_checked("###\n" + kBom + "POST http://a\n")).at(0);
    EXPECT_EQ(later.method, Method(Method::Kind::Get));
    EXPECT_EQ(later.url, kBom + "POST http://a");

    EXPECT_EQ(kinds_of(parse_checked("GET a\n" + kBom + "# X: 1\n")),
              (std::vector<std::vector<K>>{{K::RequestLine, K::Unknown}}));
    // Only one mark is taken off: the same file without it starts with a mark.
    EXPECT_EQ(kinds_of(parse_checked(kBom + kBom + "# c\n")),
              (std::vector<std::vector<K>>{{K::RequestLine}}));
}

TEST(ParserByteOrderMark, MarkAloneIsOneBlankLine) {
    std::vector<Block> blocks = parse_checked(kBom);
    ASSERT_EQ(blocks.size(), 1u);
    ASSERT_EQ(blocks[0].lines.size(), 1u);
    EXPECT_EQ(blocks[0].lines[0], (Line{{0, 3}, K::Blank}));
    EXPECT_FALSE(blocks[0].request);
}

TEST(ParserByteOrderMark, ContentOf) {
    struct Case {
        std::string text;
        SourceSpan span;
        std::string content;
    };
    const std::vector<Case> cases = {
        {kBom + "ab\r\n", {0, 7}, "ab"}, {kBom, {0, 3}, ""},
        {kBom + "a\nb\n", {5, 7}, "b"},  {"x\n" + kBom + "y\n", {2, 7}, kBom + "y"},
        {"ab\n", {0, 3}, "ab"},          {"a\rb", {0, 3}, "a\rb"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.text));
        EXPECT_EQ(parser::content_of(c.text, c.span), c.content);
    }
}

}  // namespace
}  // namespace tavelin::httpfile
