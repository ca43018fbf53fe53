/*
 * Turns request text into checked blocks, picks the requests out of them and compares these with
 * values put together by the builders. When a comparison fails, GoogleTest calls the printers,
 * which nest: a request prints its headers, body and directives through the printers of those
 * types. The helpers share no state and hand blocks and requests on by value. The structural check
 * reports through GoogleTest assertions and returns nothing, so its caller goes on after a
 * failure.
 */
#pragma once

// Shared helpers for the request-file tests: readable printers for failure
// messages, short builders for expected values, and the structural checks that
// every parse must pass whatever its input.

#include <gtest/gtest.h>

#include <cstddef>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/httpfile/model.hpp"
#include "core/httpfile/parser.hpp"
#include "core/time/duration.hpp"

namespace tavelin {

// GoogleTest finds PrintTo by argument-dependent lookup, so an overload has to stand in the
// namespace of its type; that is why this one is outside httpfile and others sit in part_body and
// body. One and a half seconds prints as "1s+500000000ns".
inline void PrintTo(const Duration& d, std::ostream* os) {
    *os << d.secs << "s+" << d.nanos << "ns";
}

}  // namespace tavelin

namespace tavelin::httpfile {

inline void PrintTo(LineKind kind, std::ostream* os) {
    *os << to_string(kind);
}

// Printed as a half-open range: the byte at `end` is no longer part of the span.
inline void PrintTo(const SourceSpan& span, std::ostream* os) {
    *os << '[' << span.start << ',' << span.end << ')';
}

inline void PrintTo(const Line& line, std::ostream* os) {
    // Kind and span follow each other with no blank, so a line of six bytes at the start of a text
    // ends in "[0,6)".
    PrintTo(line.kind, os);
    PrintTo(line.span, os);
}

inline void PrintTo(const NameValue& nv, std::ostream* os) {
    *os << '(' << ::testing::PrintToString(nv.name) << ", " << ::testing::PrintToString(nv.value) << ')';
}

// The prefix tells a custom method from a built-in one with the same spelling; without it two
// unequal methods could print alike.
inline void PrintTo(const Method& method, std::ostream* os) {
    *os << (method.kind() == Method::Kind::Custom ? "Custom " : "") << method.as_str();
}

// The leading "#" marks a disabled header, as in the file syntax. Name and value go through
// PrintToString, which quotes them and escapes control characters, so a stray CR or trailing blank
// shows up.
inline void PrintTo(const Header& h, std::ostream* os) {
    *os << (h.disabled ? "#" : "") << ::testing::PrintToString(h.name) << ": "
        << ::testing::PrintToString(h.value);
}

namespace part_body {
inline void PrintTo(const Text& t, std::ostream* os) {
    *os << "Text " << ::testing::PrintToString(t.text);
}
inline void PrintTo(const File& f, std::ostream* os) {
    *os << "File " << ::testing::PrintToString(f.path);
}
}  // namespace part_body

inline void PrintTo(const Part& p, std::ostream* os) {
    *os << "Part{name=" << ::testing::PrintToString(p.name)
        << " filename=" << ::testing::PrintToString(p.filename)
        << " headers=" << ::testing::PrintToString(p.headers) << " body=" << ::testing::PrintToString(p.body)
        << '}';
}

namespace body {
inline void PrintTo(const None&, std::ostream* os) {
    *os << "None";
}
inline void PrintTo(const Text& t, std::ostream* os) {
    *os << "Text " << ::testing::PrintToString(t.text);
}
inline void PrintTo(const FileRef& f, std::ostream* os) {
    *os << "FileRef " << ::testing::PrintToString(f.path) << (f.substitute ? " substitute" : "");
}
inline void PrintTo(const Multipart& m, std::ostream* os) {
    *os << "Multipart boundary=" << ::testing::PrintToString(m.boundary)
        << " parts=" << ::testing::PrintToString(m.parts);
}
}  // namespace body

inline void PrintTo(const Directives& d, std::ostream* os) {
    *os << "{no_redirect=" << d.no_redirect << " no_cookie_jar=" << d.no_cookie_jar << " no_log=" << d.no_log
        << " timeout=" << ::testing::PrintToString(d.timeout)
        << " connection_timeout=" << ::testing::PrintToString(d.connection_timeout)
        << " other=" << ::testing::PrintToString(d.other) << '}';
}

// The source span is printed as well, although expect_request takes it out of the comparison; it
// tells where in the text the request was found.
inline void PrintTo(const Request& r, std::ostream* os) {
    *os << "Request{\n  name=" << ::testing::PrintToString(r.name)
        << "\n  title=" << ::testing::PrintToString(r.title)
        << "\n  method=" << ::testing::PrintToString(r.method)
        << "\n  url=" << ::testing::PrintToString(r.url)
        << "\n  http_version=" << ::testing::PrintToString(r.http_version)
        << "\n  headers=" << ::testing::PrintToString(r.headers)
        << "\n  body=" << ::testing::PrintToString(r.body)
        << "\n  directives=" << ::testing::PrintToString(r.directives)
        << "\n  source=" << ::testing::PrintToString(r.source) << "\n}";
}

namespace test {

// Builders for expected values, so that tables read like the request text.
inline Header on(std::string name, std::string value) {
    return Header{std::move(name), std::move(value), false};
}
inline Header off(std::string name, std::string value) {
    return Header{std::move(name), std::move(value), true};
}

inline Body text_body(std::string text) {
    return body::Text{std::move(text)};
}
inline Body file_body(std::string path, bool substitute) {
    return body::FileRef{std::move(path), substitute};
}
inline Body multipart(std::string boundary, std::vector<Part> parts) {
    return body::Multipart{std::move(boundary), std::move(parts)};
}

inline Part text_part(std::string name, std::string text, std::vector<Header> headers = {}) {
    return Part{std::move(name), std::nullopt, std::move(headers), part_body::Text{std::move(text)}};
}
inline Part file_part(std::string name, std::optional<std::string> filename, std::string path,
                      std::vector<Header> headers = {}) {
    return Part{std::move(name), std::move(filename), std::move(headers), part_body::File{std::move(path)}};
}

// One inner list per block, in file order, so a test can compare the whole classification of a
// text with a nested literal.
inline std::vector<std::vector<LineKind>> kinds_of(const std::vector<Block>& blocks) {
    std::vector<std::vector<LineKind>> out;
    for (const Block& b : blocks) {
        // The reference is good only until the next emplace_back, which may move the inner
        // vectors; it is not used beyond this pass.
        auto& kinds = out.emplace_back();
        for (const Line& l : b.lines) kinds.push_back(l.kind);
    }
    return out;
}

// Blocks without a request are skipped, so a position in the result is a request number and not a
// block number. With blocks of request, comment, request, the last one is at 1. The requests are
// copies and outlive the blocks.
inline std::vector<Request> requests_of(const std::vector<Block>& blocks) {
    std::vector<Request> out;
    for (const Block& b : blocks) {
        if (b.request) out.push_back(*b.request);
    }
    return out;
}

// What every parse must give, whatever the text: adjacent blocks and lines that
// cover the text byte for byte, lines cut after each "\n", a request exactly in
// the blocks with a request line, and that request's source equal to its block.
inline void expect_well_formed(std::string_view text, const std::vector<Block>& blocks) {
    // An empty text has no block at all, not one empty block, so the checks below that need a
    // first block do not apply.
    if (text.empty()) {
        EXPECT_TRUE(blocks.empty());
        return;
    }
    ASSERT_FALSE(blocks.empty());
    // Offset up to which the text is covered so far. For "###\nGET a\n" the line spans are [0,4)
    // and [4,10), so it goes 0, 4, 10 and ends at the text size; a gap or an overlap shows as a
    // start that differs from it.
    std::uint64_t at = 0;
    for (std::size_t bi = 0; bi < blocks.size(); ++bi) {
        SCOPED_TRACE("block " + std::to_string(bi));
        const Block& b = blocks[bi];
        EXPECT_EQ(b.span.start, at);
        // A failed ASSERT leaves only this function, so the callers still get their blocks back.
        ASSERT_FALSE(b.lines.empty());
        bool has_request_line = false;
        for (std::size_t li = 0; li < b.lines.size(); ++li) {
            SCOPED_TRACE("line " + std::to_string(li));
            const SourceSpan& s = b.lines[li].span;
            EXPECT_EQ(s.start, at);
            // Order matters: both bounds are checked before the span is used to cut the line out
            // of the text.
            ASSERT_LT(s.start, s.end);
            ASSERT_LE(s.end, text.size());
            std::string_view line = s.of(text);
            // The first "\n" must be the last byte of the line, or there must be none. A lone CR
            // therefore does not end a line.
            EXPECT_EQ(line.find('\n'), line.ends_with('\n') ? line.size() - 1 : std::string_view::npos);
            if (!line.ends_with('\n')) {
                EXPECT_EQ(s.end, text.size()) << "only the last line may lack a line end";
            }
            if (b.lines[li].kind == LineKind::RequestLine) {
                EXPECT_FALSE(has_request_line) << "two request lines in one block";
                has_request_line = true;
            }
            at = s.end;
        }
        EXPECT_EQ(b.span.end, at);
        EXPECT_EQ(b.request.has_value(), has_request_line);
        if (b.request) {
            EXPECT_EQ(b.request->source, b.span);
        }
    }
    EXPECT_EQ(at, text.size());
}

// Parses and checks the structure on the way, so that no test forgets to.
inline std::vector<Block> parse_checked(std::string_view text) {
    // The structure is checked even when a test goes on to look at one request only; on failure
    // the blocks are returned all the same.
    std::vector<Block> blocks = parser::parse(text);
    expect_well_formed(text, blocks);
    return blocks;
}

// The single request of a text that must hold exactly one.
inline Request only_request(std::string_view text) {
    std::vector<Request> requests = requests_of(parse_checked(text));
    EXPECT_EQ(requests.size(), 1u);
    // The count check above does not stop the test, so a text without requests yields a default
    // Request instead of a call to front() on an empty vector.
    return requests.empty() ? Request{} : requests.front();
}

// Compares in every field but `source`, printing both in full when they differ.
inline void expect_request(const Request& actual, Request expected) {
    // `expected` is taken by value so that its span can be overwritten here; hand-built values
    // have no span that would match.
    expected.source = actual.source;
    EXPECT_EQ(actual, expected);
}

}  // namespace test
}  // namespace tavelin::httpfile
