// Questions about a parsed request file; none of them changes it.

#include "core/httpfile/lexer.hpp"
#include "core/httpfile/model.hpp"
#include "core/httpfile/parser.hpp"
#include "core/text/lines.hpp"

namespace tavelin::httpfile {

namespace {

// The name goes before the title; with neither, the result is empty. It is a reference into the
// request, so it must not outlive it.
const std::optional<std::string>& label_of(const Request& request) {
    return request.name ? request.name : request.title;
}

}  // namespace

const Block* HttpFile::request_block(std::size_t n) const noexcept {
    if (n >= request_blocks_.size()) return nullptr;
    // Checked, so that blocks changed in place against the rule give nothing rather than
    // a block past the end.
    const std::size_t position = request_blocks_[n];
    if (position >= blocks.size() || !blocks[position].request) return nullptr;
    return &blocks[position];
}

// Differs from the start of the span just for the block at offset 0 of a text that begins with the
// mark.
std::uint64_t HttpFile::block_start(const Block& block) const noexcept {
    if (block.span.start == 0 && text.starts_with(text::byte_order_mark)) return text::byte_order_mark.size();
    return block.span.start;
}

// A line at offset 0 lies in the first block, so blocks.front() exists for any line of this file.
// The result is a view into `text`.
std::string_view HttpFile::line_text(const Line& line) const noexcept {
    const std::uint64_t start = line.span.start == 0 ? block_start(blocks.front()) : line.span.start;
    return std::string_view(text).substr(start, line.span.end - start);
}

// A block with a request has its request line, which is not Blank, so the search succeeds there;
// the fallback serves a block of Blank lines alone.
std::uint64_t HttpFile::request_text_end(const Block& block) const noexcept {
    for (auto it = block.lines.rbegin(); it != block.lines.rend(); ++it) {
        if (it->kind != LineKind::Blank) return it->span.end;
    }
    return block.span.start;
}

std::size_t HttpFile::request_count() const noexcept {
    return request_blocks_.size();
}

// The pointer leads into `blocks` and is good only as long as they are.
const Request* HttpFile::request(std::size_t n) const noexcept {
    const Block* block = request_block(n);
    return block ? &*block->request : nullptr;
}

std::optional<RequestLabel> HttpFile::request_label(std::size_t n) const {
    const Request* found = request(n);
    if (!found) return std::nullopt;
    return RequestLabel{label_of(*found), n};
}

// Without a label the index alone decides. With one, the index is merely tried first, and a label
// that is found nowhere gives nothing rather than the request now at that index.
std::optional<std::size_t> HttpFile::resolve_request(const RequestRef& ref) const {
    if (!ref.label) {
        if (ref.index < request_count()) return ref.index;
        return std::nullopt;
    }
    // The remembered position wins among several requests of the same label.
    if (const Request* remembered = request(ref.index); remembered && label_of(*remembered) == ref.label) {
        return ref.index;
    }
    // The request has moved: if index 2 was "login" and a request was inserted before it, the
    // search finds it at 3. Among duplicates the first in the file is taken.
    for (std::size_t n = 0; n < request_count(); ++n) {
        const Request* candidate = request(n);
        if (candidate && label_of(*candidate) == ref.label) return n;
    }
    return std::nullopt;
}

std::optional<std::string> HttpFile::request_text(std::size_t n) const {
    const Block* block = request_block(n);
    if (!block) return std::nullopt;
    const std::uint64_t start = block_start(*block);
    return text.substr(start, request_text_end(*block) - start);
}

std::string HttpFile::trailing_blank(std::size_t block_index) const {
    // An index past the last block throws std::out_of_range, unlike the queries by request number.
    const Block& block = blocks.at(block_index);
    std::uint64_t start = block.span.end;
    for (auto it = block.lines.rbegin(); it != block.lines.rend() && it->kind == LineKind::Blank; ++it) {
        start = it->span.start;
    }
    return text.substr(start, block.span.end - start);
}

// Covers blocks without a request too. Repeated names are all returned, in file order, so the
// choice among them is the caller's.
std::vector<NameValue> HttpFile::variables() const {
    std::vector<NameValue> out;
    for (const Block& block : blocks) {
        for (const Line& line : block.lines) {
            if (line.kind != LineKind::Variable) continue;
            if (auto variable = lexer::variable_line(parser::content_of(text, line.span))) {
                out.push_back(std::move(*variable));
            }
        }
    }
    return out;
}

std::string_view HttpFile::line_ending() const noexcept {
    const std::size_t nl = text.find('\n');
    // The test nl > 0 guards text[nl - 1] when the text starts with "\n". Later lines are not
    // looked at, so mixed endings follow the first.
    if (nl != std::string::npos && nl > 0 && text[nl - 1] == '\r') return "\r\n";
    return "\n";
}

}  // namespace tavelin::httpfile
