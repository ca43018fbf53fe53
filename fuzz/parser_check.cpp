/*
 * Takes the blocks parsed from a text and tests them from the outside in, stopping with a message
 * at the first rule that does not hold. The blocks must tile the text, the lines must tile their
 * block with kinds in a possible order, and a request must agree with the lines it came from. An
 * empty optional means that a level passed. The order of the tests matters, because later ones
 * index, dereference and cut text on the strength of earlier ones.
 */
#include "fuzz/parser_check.hpp"

#include <cstdint>
#include <cstdio>
#include <string>
#include <variant>
#include <vector>

#include "core/httpfile/model.hpp"
#include "core/httpfile/parser.hpp"
#include "core/text/lines.hpp"
#include "core/text/whitespace.hpp"

namespace tavelin::fuzzing {

namespace {

using httpfile::Block;
using httpfile::Line;
using httpfile::LineKind;
using httpfile::Request;
using httpfile::SourceSpan;

// Messages are built by appending: g++ 12 warns falsely (-Wrestrict) on
// `"literal" + std::string` at -O2, which would break the -Werror builds.
void append(std::string& out, std::string_view s) {
    out.append(s);
}
void append(std::string& out, std::uint64_t n) {
    out.append(std::to_string(n));
}
void append(std::string& out, LineKind kind) {
    out.append(httpfile::to_string(kind));
}
// Printed as a half-open range, so a span with start 3 and end 10 reads "[3, 10)".
void append(std::string& out, SourceSpan span) {
    out.push_back('[');
    append(out, span.start);
    out.append(", ");
    append(out, span.end);
    out.push_back(')');
}

// The fold appends the pieces from left to right, and overload resolution picks the `append` for
// each type. The overloads must stay declared above this template: argument-dependent lookup does
// not search this namespace for a number, a string or an httpfile type.
template <typename... Pieces>
std::string cat(const Pieces&... pieces) {
    std::string out;
    (append(out, pieces), ...);
    return out;
}

// Looks for '\n' alone, so a lone '\r' still counts as part of the line.
bool single_line(std::string_view s) {
    return s.find('\n') == std::string_view::npos;
}

// Kinds that the classifier only gives before the request line, and those it only
// gives after it; the classifier never returns to the state before the request line.
bool before_request_only(LineKind k) {
    // Kinds listed neither here nor in after_request_only, such as Separator and RequestLine, pass
    // both position tests in check_block.
    return k == LineKind::Directive || k == LineKind::Variable;
}
bool after_request_only(LineKind k) {
    switch (k) {
        case LineKind::UrlContinuation:
        case LineKind::Header:
        case LineKind::DisabledHeader:
        case LineKind::Body:
        case LineKind::ResponseHandler:
        case LineKind::ResponseRef:
        case LineKind::Unknown:
            return true;
        default:
            return false;
    }
}

// Needs `block.request` to hold a value and both body indexes to be set together, or neither.
// check_block calls this last, once it has established that and the tiling of the lines.
std::optional<std::string> check_request(std::string_view text, const Block& block, std::uint64_t b,
                                         std::optional<std::size_t> first_body,
                                         std::optional<std::size_t> last_body) {
    const Request& request = *block.request;
    if (request.source != block.span) {
        return cat("block ", b, ": request source ", request.source, " differs from the block span ",
                   block.span);
    }
    // Equality is the failing case here: both true means Body lines with a body of None, both
    // false means a body that no line accounts for.
    if (first_body.has_value() == std::holds_alternative<httpfile::body::None>(request.body)) {
        return cat("block ", b,
                   first_body ? ": has Body lines but no body" : ": has a body but no Body lines");
    }
    // A text body is exactly the Body lines without the last line's ending.
    if (const auto* t = std::get_if<httpfile::body::Text>(&request.body)) {
        // Both indexes can be dereferenced because a Text body without Body lines was refused
        // above. One range covers the whole body since Body lines are known to be adjacent: lines
        // "a\n" and "b\n" must give the text "a\nb".
        const SourceSpan range{block.lines[*first_body].span.start, block.lines[*last_body].span.end};
        if (t->text != text::line_content(range.of(text))) {
            return cat("block ", b, ": text body differs from its Body lines ", range);
        }
    }
    // Fields taken from one line each can never span lines.
    bool one_line = single_line(request.url) && single_line(request.title.value_or("")) &&
                    single_line(request.name.value_or("")) && single_line(request.http_version.value_or(""));
    for (const auto& h : request.headers) {
        if (h.name.empty()) return cat("block ", b, ": a header has an empty name");
        one_line = one_line && single_line(h.name) && single_line(h.value);
    }
    for (const auto& d : request.directives.other)
        one_line = one_line && single_line(d.name) && single_line(d.value);
    if (!one_line) return cat("block ", b, ": a field taken from one line holds a line end");
    return std::nullopt;
}

// The emptiness test comes first because front() and back() need an element. Matching both ends
// here, together with the adjacency test in the loop, leaves no gap or overlap within the block.
std::optional<std::string> check_block(std::string_view text, const Block& block, std::uint64_t b) {
    if (block.lines.empty()) return cat("block ", b, ": has no lines");
    if (block.lines.front().span.start != block.span.start)
        return cat("block ", b, ": first line is not at its start");
    if (block.lines.back().span.end != block.span.end)
        return cat("block ", b, ": last line is not at its end");

    std::uint64_t request_lines = 0;
    std::optional<std::size_t> request_line_at, first_body, last_body;
    for (std::size_t i = 0; i < block.lines.size(); ++i) {
        const Line& line = block.lines[i];
        const auto fail = [&](const auto&... what) { return cat("block ", b, " line ", i, ": ", what...); };
        if (i > 0 && line.span.start != block.lines[i - 1].span.end) {
            return fail("starts at ", line.span.start, ", previous line ended at ",
                        block.lines[i - 1].span.end);
        }
        // This and the next test run before the text is cut, so `raw` is a non-empty piece that
        // lies within the text.
        if (line.span.start >= line.span.end) return fail("is empty ", line.span);
        if (line.span.end > text.size()) return fail("ends past the text ", line.span);
        const std::string_view raw = line.span.of(text);
        const std::size_t nl = raw.find('\n');
        // "ab\n" passes, with nl 2 and size 3; "a\nb" fails, with nl 1 and size 3. Without a line
        // end, a line is accepted only where the text itself ends.
        if (nl != std::string_view::npos && nl + 1 != raw.size()) {
            return fail("holds a line end before its last byte ", line.span);
        }
        if (nl == std::string_view::npos && line.span.end != text.size()) {
            return fail("ends neither after a line end nor at the end of the text ", line.span);
        }
        // Relies on Unknown having the highest value in LineKind; a kind added after it would be
        // reported here. The value is printed as a number.
        if (static_cast<unsigned>(line.kind) > static_cast<unsigned>(LineKind::Unknown)) {
            return fail("has kind value ", static_cast<std::uint64_t>(line.kind));
        }
        // Blocks are cut at every "###" line, so only a first line can begin with it.
        if (i > 0 && raw.starts_with("###")) return fail("begins with ### but does not begin a block");
        if (i == 0 && raw.starts_with("###") && line.kind != LineKind::Separator) {
            return fail("begins its block with ### but is ", line.kind);
        }
        if (i > 0 && line.kind == LineKind::Separator) return fail("is a Separator but not a first line");

        if (line.kind == LineKind::RequestLine) {
            // A second request line is counted rather than refused on the spot; the count is
            // judged after the loop.
            ++request_lines;
            request_line_at = i;
        }
        if (!request_line_at && after_request_only(line.kind))
            return fail("is ", line.kind, " before a request line");
        if (request_line_at && i > *request_line_at && before_request_only(line.kind)) {
            return fail("is ", line.kind, " after the request line");
        }
        if (line.kind == LineKind::UrlContinuation) {
            // Index i - 1 exists: a UrlContinuation with no request line before it has already
            // been refused, so i is at least 1 here.
            const LineKind prev = block.lines[i - 1].kind;
            if (prev != LineKind::RequestLine && prev != LineKind::UrlContinuation) {
                return fail("is UrlContinuation after ", prev);
            }
        }
        if (line.kind == LineKind::Body) {
            // Body lines at 4, 5 and 7 fail at 7, because last_body is 5 and 5 + 1 is not 7.
            if (last_body && *last_body + 1 != i) return fail("is a Body line apart from the others");
            if (!first_body) first_body = i;
            last_body = i;
        }
    }
    if (request_lines > 1) return cat("block ", b, ": holds ", request_lines, " request lines");
    if ((request_lines == 1) != block.request.has_value()) {
        return cat("block ", b,
                   block.request ? ": holds a request without a request line"
                                 : ": has a request line but no request");
    }
    // Blank lines at the end of a body are re-marked, so the last Body line has text.
    if (last_body && text::is_blank(text::line_content(block.lines[*last_body].span.of(text)))) {
        return cat("block ", b, " line ", *last_body, ": is a blank last Body line");
    }
    // A block without a request ends here. It cannot hold Body lines, as those were refused for
    // want of a request line.
    if (!block.request) return std::nullopt;
    return check_request(text, block, b, first_body, last_body);
}

}  // namespace

std::optional<std::string> blocks_violation(std::string_view text, const std::vector<Block>& blocks) {
    if (text.empty()) {
        if (!blocks.empty()) return cat("empty text gave ", blocks.size(), " blocks");
        return std::nullopt;
    }
    // Must precede the front() and back() calls below. With the two ends fixed, the loop needs to
    // compare neighbours only: [0, 4) and [4, 10) cover ten bytes, while [0, 4) and [5, 10) fail
    // at block 1.
    if (blocks.empty()) return cat("non-empty text gave no blocks");
    if (blocks.front().span.start != 0) return cat("first block starts at ", blocks.front().span.start);
    if (blocks.back().span.end != text.size()) {
        return cat("last block ends at ", blocks.back().span.end, " of ", text.size());
    }
    for (std::size_t b = 0; b < blocks.size(); ++b) {
        const Block& block = blocks[b];
        if (block.span.start >= block.span.end) return cat("block ", b, ": is empty ", block.span);
        if (b > 0 && block.span.start != blocks[b - 1].span.end) {
            return cat("block ", b, ": starts at ", block.span.start, ", previous block ended at ",
                       blocks[b - 1].span.end);
        }
        // The first block is exempt, since text may come before any "###" line.
        if (b > 0 && !block.span.of(text).starts_with("###"))
            return cat("block ", b, ": does not begin with ###");
        if (auto v = check_block(text, block, b)) return v;
    }
    return std::nullopt;
}

std::optional<std::string> parser_violation(std::string_view text) {
    const std::vector<Block> blocks = httpfile::parser::parse(text);
    if (auto v = blocks_violation(text, blocks)) return cat("parse: ", *v);
    // Pure function of the text: the same answer twice, and HttpFile agrees with it.
    if (httpfile::parser::parse(text) != blocks) return cat("parse: a second call gave different blocks");
    const httpfile::HttpFile file = httpfile::HttpFile::from_text(std::string(text));
    // Compared before the blocks because their spans are offsets into this text and mean the same
    // only if it is unchanged.
    if (file.text != text) return cat("from_text: the text was not kept byte for byte");
    if (file.blocks != blocks) return cat("from_text: blocks differ from parse");
    return std::nullopt;
}

void check_parser(std::string_view text) {
    if (const auto violation = parser_violation(text)) {
        std::fprintf(stderr, "parser invariant broken (%zu input bytes): %s\n", text.size(),
                     violation->c_str());
        // The trap ends the process without the flushing that a normal exit does, so the message
        // is pushed out first.
        std::fflush(stderr);
        __builtin_trap();
    }
}

}  // namespace tavelin::fuzzing
