/*
 * Turns request-file text into blocks of classified lines and, where a block holds a request line,
 * an assembled Request. parse cuts the text at lines beginning with "###" before looking at
 * anything else, and block_of then runs a small state machine over the lines of each block, since
 * the same characters mean different things before the request, among the headers and in the body.
 * The steps depend on their order: kinds are set first, trailing blank body lines are marked
 * again, and then the request is built from the final kinds, its body last because splitting a
 * multipart body needs the headers.
 */
#include "core/httpfile/parser.hpp"

#include <algorithm>

#include "core/httpfile/lexer.hpp"
#include "core/text/ascii.hpp"
#include "core/text/lines.hpp"
#include "core/text/whitespace.hpp"

namespace tavelin::httpfile::parser {

namespace {

// Where the next line of a block stands. The state moves forward and never returns to
// BeforeRequest, so a block has at most one RequestLine, and once AfterHandler is reached no
// further line becomes Body.
enum class BlockState { BeforeRequest, AfterRequestLine, Headers, Body, HandlerScript, AfterHandler };

// The kind of the line just read, with the state in which the following line is to be read.
struct Classified {
    LineKind kind;
    BlockState next;
};

bool starts_with_comment_marker(std::string_view text) {
    return lexer::comment_marker_length(text) != 0;
}

// Handler and reference lines are matched on the raw content: indentation defeats them.
std::optional<Classified> handler_or_ref(std::string_view content) {
    // Tested before the plain "> " form, which would also match this line and so lose the script.
    // A line such as "> {% check(); %}" opens and closes at once; without "%}" the following lines
    // belong to the script until one contains it.
    if (content.starts_with("> {%")) {
        const bool closed = content.find("%}") != std::string_view::npos;
        return Classified{LineKind::ResponseHandler,
                          closed ? BlockState::AfterHandler : BlockState::HandlerScript};
    }
    if (content.starts_with("> ")) return Classified{LineKind::ResponseHandler, BlockState::AfterHandler};
    if (content.starts_with("<> ")) return Classified{LineKind::ResponseRef, BlockState::AfterHandler};
    return std::nullopt;
}

// Shared by the states AfterRequestLine and Headers. Only the blank line leads to Body: it gets
// the kind Blank itself, so the body begins on the line after it. An unrecognised line becomes
// Unknown and the headers go on.
Classified classify_header_section(std::string_view content, std::string_view trimmed_start) {
    if (trimmed_start.empty()) return {LineKind::Blank, BlockState::Body};
    // A disabled header is written as a comment, so it has to be tried before the comment test,
    // which would otherwise claim it.
    if (lexer::scan_disabled_header(content)) return {LineKind::DisabledHeader, BlockState::Headers};
    if (starts_with_comment_marker(trimmed_start)) return {LineKind::Comment, BlockState::Headers};
    if (lexer::scan_header(content)) return {LineKind::Header, BlockState::Headers};
    if (auto handler = handler_or_ref(content)) return *handler;
    return {LineKind::Unknown, BlockState::Headers};
}

// A line that starts with '&' or '?' continues the URL whether indented or not. One that starts
// with '/' must be indented, and "//" never counts: "  /users" continues, while "/users" and "  //
// note" go on to the header rules.
bool is_url_continuation(std::string_view content, std::string_view trimmed_start) {
    if (trimmed_start.empty()) return false;
    if (trimmed_start.front() == '&' || trimmed_start.front() == '?') return true;
    return text::starts_with_white_space(content) && trimmed_start.starts_with('/') &&
           !trimmed_start.starts_with("//");
}

// One step of the state machine; it depends on nothing but the state and the line's content, so
// block_of can feed it lines one after another.
Classified classify(BlockState state, std::string_view content) {
    const std::string_view trimmed_start = text::trim_start(content);
    switch (state) {
        case BlockState::BeforeRequest:
            if (trimmed_start.empty()) return {LineKind::Blank, state};
            // Directives are tried before comments so that a line with a comment marker that also
            // scans as a directive keeps its meaning.
            if (lexer::scan_directive(content)) return {LineKind::Directive, state};
            if (starts_with_comment_marker(trimmed_start)) return {LineKind::Comment, state};
            if (lexer::scan_variable(content)) return {LineKind::Variable, state};
            // Whatever no earlier test accepts is the request line, even if it is no valid URL;
            // this is the one place where a block gains a request.
            return {LineKind::RequestLine, BlockState::AfterRequestLine};
        case BlockState::AfterRequestLine:
            if (is_url_continuation(content, trimmed_start)) return {LineKind::UrlContinuation, state};
            // The states returned from here lead away from AfterRequestLine, so continuation lines
            // must follow the request line directly: after a header or a comment, "&page=2" is no
            // longer part of the URL.
            return classify_header_section(content, trimmed_start);
        case BlockState::Headers:
            return classify_header_section(content, trimmed_start);
        case BlockState::Body:
            if (auto handler = handler_or_ref(content)) return *handler;
            // Blank lines and comments inside a body are body text. Those at its end are sorted
            // out later by remark_trailing_lines, because a single line cannot tell whether more
            // text follows.
            return {LineKind::Body, state};
        case BlockState::HandlerScript: {
            const bool closed = content.find("%}") != std::string_view::npos;
            return {LineKind::ResponseHandler, closed ? BlockState::AfterHandler : BlockState::HandlerScript};
        }
        case BlockState::AfterHandler:
            if (trimmed_start.empty()) return {LineKind::Blank, state};
            if (auto handler = handler_or_ref(content)) return *handler;
            if (starts_with_comment_marker(trimmed_start)) return {LineKind::Comment, state};
            return {LineKind::Unknown, state};
    }
    return {LineKind::Unknown, state};
}

// Blank lines at the end of a body (also those before a handler) belong to no body.
void remark_trailing_lines(std::string_view text, std::vector<Line>& lines) {
    // Walks back from the last line, passing over what may follow a body, and turns blank Body
    // lines into Blank until one with text is met. For "a", "", "b", "" just the last line
    // changes; the blank between a and b stays Body.
    for (auto it = lines.rbegin(); it != lines.rend(); ++it) {
        switch (it->kind) {
            case LineKind::Blank:
            case LineKind::Comment:
            case LineKind::ResponseHandler:
            case LineKind::ResponseRef:
            case LineKind::Unknown:
                continue;
            case LineKind::Body:
                if (!text::is_blank(content_of(text, it->span))) return;
                it->kind = LineKind::Blank;
                continue;
            default:
                // A header, request line or other earlier part has been reached, so no Body line
                // can lie further up.
                return;
        }
    }
}

std::string_view without_line_ending(std::string_view text) {
    return text::line_content(text);
}

// Calls `piece` for every ";"-separated piece after the first.
template <typename Fn>
void for_each_parameter(std::string_view value, Fn&& piece) {
    std::size_t pos = value.find(';');
    while (pos != std::string_view::npos) {
        const std::size_t next = value.find(';', pos + 1);
        piece(
            value.substr(pos + 1, next == std::string_view::npos ? std::string_view::npos : next - pos - 1));
        pos = next;
    }
}

// The first enabled Content-Type decides alone: if it is not multipart, later ones are not
// consulted. Within it the first boundary parameter wins, with quotes removed, so
// 'multipart/form-data; boundary="x"' gives x.
std::optional<std::string> multipart_boundary(const Request& request) {
    const Header* content_type = nullptr;
    for (const Header& h : request.headers) {
        if (!h.disabled && text::equals_ignore_ascii_case(h.name, "content-type")) {
            content_type = &h;
            break;
        }
    }
    if (content_type == nullptr || !text::starts_with_ignore_ascii_case(content_type->value, "multipart/")) {
        return std::nullopt;
    }
    std::optional<std::string> boundary;
    for_each_parameter(content_type->value, [&](std::string_view piece) {
        const std::size_t equals = piece.find('=');
        if (boundary || equals == std::string_view::npos) return;
        if (!text::equals_ignore_ascii_case(text::trim(piece.substr(0, equals)), "boundary")) return;
        boundary = std::string(text::strip_quotes(text::trim(piece.substr(equals + 1))));
    });
    return boundary;
}

// Cuts a text into lines that keep their "\n", as the file itself is cut.
std::vector<std::string_view> cut_lines(std::string_view text) {
    // The pieces are views into the given text and lie next to each other without gaps, which
    // split_multipart relies on to join several lines into one view. "a\nb" gives "a\n" and "b"; a
    // final "\n" adds no empty line.
    std::vector<std::string_view> lines;
    std::size_t pos = 0;
    while (pos < text.size()) {
        const std::size_t nl = text.find('\n', pos);
        const std::size_t end = nl == std::string_view::npos ? text.size() : nl + 1;
        lines.push_back(text.substr(pos, end - pos));
        pos = end;
    }
    return lines;
}

PartBody part_body_of(std::string_view content) {
    // A file reference must be the whole content on one line; in longer content a line such as "<
    // a.txt" is plain text.
    if (content.find('\n') == std::string_view::npos) {
        if (auto ref = parse_file_ref(content)) return part_body::File{std::move(ref->path)};
    }
    return part_body::Text{std::string(content)};
}

// The whole split succeeds or nothing of it is kept.
std::optional<body::Multipart> split_multipart(std::string_view body_text, const Request& request) {
    std::optional<std::string> boundary = multipart_boundary(request);
    if (!boundary) return std::nullopt;
    const std::string delimiter = "--" + *boundary;
    const std::string closing = delimiter + "--";
    const auto matches = [](std::string_view line, std::string_view marker) {
        // White space after a delimiter is tolerated, white space before it is not.
        return text::trim_end(text::line_content(line)) == marker;
    };

    const std::vector<std::string_view> lines = cut_lines(body_text);
    std::size_t i = 0;
    while (i < lines.size() && text::is_blank(text::line_content(lines[i]))) ++i;
    // The first line with text must be the opening delimiter. Otherwise the caller keeps the body
    // as it stands.
    if (i == lines.size() || !matches(lines[i], delimiter)) return std::nullopt;
    ++i;

    body::Multipart multipart{std::move(*boundary), {}};
    while (true) {
        Part part;
        std::optional<std::string> name;
        while (true) {
            // The text ended inside the part headers, so the part has no content and the split is
            // given up.
            if (i == lines.size()) return std::nullopt;
            const std::string_view content = text::line_content(lines[i++]);
            if (text::is_blank(content)) break;
            const auto header = lexer::scan_header(content);
            if (!header) return std::nullopt;
            // Content-Disposition is taken apart into the name and filename of the part; other
            // headers are kept in order.
            if (!text::equals_ignore_ascii_case(header->name, "content-disposition")) {
                part.headers.push_back(Header::new_(header->name, header->value));
                continue;
            }
            for_each_parameter(header->value, [&](std::string_view piece) {
                const std::size_t equals = piece.find('=');
                if (equals == std::string_view::npos) return;
                const std::string_view key = text::trim(piece.substr(0, equals));
                const std::string_view value = text::strip_quotes(text::trim(piece.substr(equals + 1)));
                if (key == "name") name = std::string(value);
                if (key == "filename") part.filename = std::string(value);
            });
        }

        const std::size_t content_start = i;
        while (i < lines.size() && !matches(lines[i], delimiter) && !matches(lines[i], closing)) ++i;
        // A part must be ended by a delimiter; reaching the end of the text means the closing one
        // is absent.
        if (i == lines.size()) return std::nullopt;
        std::string_view content;
        if (i > content_start) {
            const char* first = lines[content_start].data();
            const std::string_view last = lines[i - 1];
            // The line ending before a delimiter belongs to the delimiter, not to the content:
            // "a\nb\n" before "--x" gives "a\nb". With no line between headers and delimiter the
            // content stays empty, and lines[i - 1] must not be used.
            content = without_line_ending(std::string_view(first, last.data() + last.size() - first));
        }
        part.body = part_body_of(content);
        // A part without a name parameter makes the whole split fail, since Part has no way to
        // record that it was missing.
        if (!name) return std::nullopt;
        part.name = std::move(*name);
        multipart.parts.push_back(std::move(part));
        if (matches(lines[i++], closing)) return multipart;
    }
}

// Body lines of a block are adjacent, so the text from the first to the last of them is the body,
// less its final line ending. Multipart is tried first, then a one-line file reference, and plain
// text takes the rest.
Body assemble_body(std::string_view text, const std::vector<Line>& lines, const Request& request) {
    const Line* first = nullptr;
    const Line* last = nullptr;
    for (const Line& line : lines) {
        if (line.kind != LineKind::Body) continue;
        if (first == nullptr) first = &line;
        last = &line;
    }
    if (first == nullptr) return body::None{};
    const std::string_view body_text =
        without_line_ending(text.substr(first->span.start, last->span.end - first->span.start));
    if (auto multipart = split_multipart(body_text, request)) return std::move(*multipart);
    if (body_text.find('\n') == std::string_view::npos) {
        if (auto ref = parse_file_ref(body_text)) return body::FileRef{std::move(ref->path), ref->substitute};
    }
    return body::Text{std::string(body_text)};
}

// Directives with an empty name or an unreadable duration go to `other` with the unknown ones, so
// they are not lost. A repeated name or valid timeout replaces the earlier value.
void apply_directive(Directives& directives, std::optional<std::string>& name, lexer::NameValueView d) {
    const auto keep_other = [&] { directives.other.push_back(d.owned()); };
    if (d.name == "name") {
        if (d.value.empty()) return keep_other();
        name = std::string(d.value);
    } else if (d.name == "no-log") {
        directives.no_log = true;
    } else if (d.name == "no-redirect") {
        directives.no_redirect = true;
    } else if (d.name == "no-cookie-jar") {
        directives.no_cookie_jar = true;
    } else if (d.name == "timeout" || d.name == "connection-timeout") {
        const std::optional<Duration> duration = lexer::duration(d.value);
        if (!duration) return keep_other();
        (d.name == "timeout" ? directives.timeout : directives.connection_timeout) = duration;
    } else {
        keep_other();
    }
}

void assemble_request_line(Request& request, std::string_view content) {
    std::vector<std::string_view> words = text::split_white_space(content);
    // The version is taken off the end first, and at least two words are required so that a lone
    // word stays the URL.
    if (words.size() >= 2 && words.back().size() >= 5 && words.back().starts_with("HTTP/")) {
        request.http_version = std::string(words.back());
        words.pop_back();
    }
    std::size_t first_url_word = 0;
    if (words.size() >= 2) {
        if (std::optional<Method> method = Method::parse(words.front())) {
            request.method = std::move(*method);
            first_url_word = 1;
        }
    }
    for (std::size_t i = first_url_word; i < words.size(); ++i) {
        // Words after the method are rejoined with one space each, so "a  b" in a URL becomes "a
        // b".
        if (i > first_url_word) request.url.push_back(' ');
        request.url.append(words[i]);
    }
}

// Needs at least one line, with final kinds.
Request assemble_request(std::string_view text, const std::vector<Line>& lines, SourceSpan block_span) {
    Request request;
    request.source = block_span;
    if (lines.front().kind == LineKind::Separator) {
        // Extra '#' signs go too: "#### Login" gives the title Login, and a bare "###" gives none.
        std::string_view title = content_of(text, lines.front().span);
        while (title.starts_with('#')) title.remove_prefix(1);
        title = text::trim(title);
        if (!title.empty()) request.title = std::string(title);
    }
    for (const Line& line : lines) {
        const std::string_view content = content_of(text, line.span);
        switch (line.kind) {
            case LineKind::Directive:
                if (auto d = lexer::scan_directive(content))
                    apply_directive(request.directives, request.name, *d);
                break;
            case LineKind::RequestLine:
                assemble_request_line(request, content);
                break;
            case LineKind::UrlContinuation:
                request.url.append(text::trim(content));
                break;
            case LineKind::Header:
                if (auto h = lexer::scan_header(content))
                    request.headers.push_back(Header::new_(h->name, h->value));
                break;
            case LineKind::DisabledHeader:
                if (auto h = lexer::scan_disabled_header(content)) {
                    request.headers.push_back(Header{std::string(h->name), std::string(h->value), true});
                }
                break;
            default:
                break;
        }
    }
    request.body = assemble_body(text, lines, request);
    return request;
}

// Classifies the lines of one block (spans given, kinds to be set) and assembles its request.
Block block_of(std::string_view text, std::vector<Line> lines) {
    Block block;
    block.span = {lines.front().span.start, lines.back().span.end};
    BlockState state = BlockState::BeforeRequest;
    bool has_request_line = false;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string_view content = content_of(text, lines[i].span);
        // Only the first line can be a separator. The state is left at BeforeRequest, as if the
        // block began on the next line.
        if (i == 0 && content.starts_with("###")) {
            lines[i].kind = LineKind::Separator;
            continue;
        }
        const Classified c = classify(state, content);
        has_request_line = has_request_line || c.kind == LineKind::RequestLine;
        lines[i].kind = c.kind;
        state = c.next;
    }
    remark_trailing_lines(text, lines);
    block.lines = std::move(lines);
    if (has_request_line) block.request.emplace(assemble_request(text, block.lines, block.span));
    return block;
}

}  // namespace

std::string_view content_of(std::string_view text, SourceSpan span) noexcept {
    std::string_view line = span.of(text);
    // Only the span at offset 0 can hold the mark; the same bytes further on are ordinary text.
    if (span.start == 0 && line.starts_with(text::byte_order_mark))
        line.remove_prefix(text::byte_order_mark.size());
    return text::line_content(line);
}

std::optional<FileRef> parse_file_ref(std::string_view text) {
    std::string_view rest = text::trim(text);
    bool substitute = false;
    // Both markers are two characters long, which is why one substr(2) serves both. "<@a.json"
    // works without a space, but "<a.json" is no reference, and a marker with no path after it
    // gives nothing.
    if (rest.starts_with("<@")) {
        substitute = true;
    } else if (!rest.starts_with("< ")) {
        return std::nullopt;
    }
    const std::string_view path = text::trim(rest.substr(2));
    if (path.empty()) return std::nullopt;
    return FileRef{std::string(path), substitute};
}

Block parse_block(std::string_view text, std::span<const SourceSpan> spans) {
    std::vector<Line> lines;
    lines.reserve(spans.size());
    for (const SourceSpan& span : spans) lines.push_back({span, LineKind::Unknown});
    return block_of(text, std::move(lines));
}

std::vector<Block> parse(std::string_view text) {
    std::vector<Block> blocks;
    // Counted first, so that neither list grows by doubling: for a file of bare "###" lines,
    // or one long block, the spare half would cost as much as the result.
    std::size_t separators = 1;
    // Starts at 1 for the block at the beginning of the text, which needs no "###" before it.
    for (std::size_t at = text.find("\n###"); at != std::string_view::npos; at = text.find("\n###", at + 4)) {
        ++separators;
    }
    blocks.reserve(separators);
    std::size_t start = 0;
    while (start < text.size()) {
        // A block runs up to the next line that begins with "###", its own first line aside.
        const std::size_t next = text.find("\n###", start);
        // The line break stays with the earlier block. In "a\n###\nb" it is found at 1, so the
        // blocks are [0, 2) and [2, 7). The cut ignores line kinds: a "###" line inside a body or
        // an unclosed script starts a new block as well.
        const std::size_t end = next == std::string_view::npos ? text.size() : next + 1;
        const std::string_view block_text = text.substr(start, end - start);
        std::vector<Line> lines;
        // One line per "\n", plus one when the block's last line has none.
        lines.reserve(static_cast<std::size_t>(std::ranges::count(block_text, '\n')) +
                      (block_text.ends_with('\n') ? 0 : 1));
        for (std::size_t pos = start; pos < end;) {
            const std::size_t nl = text.find('\n', pos);
            const std::size_t line_end = nl == std::string_view::npos || nl >= end ? end : nl + 1;
            lines.push_back({{pos, line_end}, LineKind::Unknown});
            pos = line_end;
        }
        blocks.push_back(block_of(text, std::move(lines)));
        start = end;
    }
    return blocks;
}

}  // namespace tavelin::httpfile::parser
