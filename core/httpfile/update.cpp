// Writes an edited request back into its block section by section, so that
// every section the edit did not change stays exactly as the user wrote it.

#include "core/httpfile/model.hpp"
#include "core/httpfile/writer.hpp"

namespace tavelin::httpfile {

namespace {

class BlockWriter {
  public:
    BlockWriter(const HttpFile& file, std::string_view le) : file_(file), le_(le) {}

    void line(const Line& l) { piece(file_.line_text(l)); }
    void piece(std::string_view s) {
        if (s.empty()) return;
        ensure_line_end();
        out_.append(s);
    }
    // Kept lines carry their own endings; only a kept last line of a file
    // without a final line end needs one before more text follows it.
    void ensure_line_end() {
        if (!out_.empty() && !out_.ends_with('\n')) out_.append(le_);
    }
    void blank_line() {
        ensure_line_end();
        out_.append(le_);
    }
    std::string& out() { return out_; }

  private:
    const HttpFile& file_;
    std::string_view le_;
    std::string out_;
};

bool directives_changed(const Request& old_request, const Request& new_request) {
    return old_request.name != new_request.name || old_request.directives != new_request.directives;
}

bool request_line_changed(const Request& old_request, const Request& new_request) {
    return old_request.method != new_request.method || old_request.url != new_request.url ||
           old_request.http_version != new_request.http_version;
}

bool in_header_section(LineKind kind) {
    return kind == LineKind::Comment || kind == LineKind::Header || kind == LineKind::DisabledHeader ||
           kind == LineKind::Unknown;
}

}  // namespace

std::optional<std::string> HttpFile::update_request(std::size_t n, const Request& edited) const {
    const Block* block = request_block(n);
    if (!block) return std::nullopt;
    const Request& old_request = *block->request;
    if (old_request.same_content(edited)) return text;

    const std::string le(line_ending());
    const std::vector<Line>& lines = block->lines;
    BlockWriter w(*this, le);
    std::size_t i = 0;

    // Title.
    const bool separator = lines.front().kind == LineKind::Separator;
    if (edited.title != old_request.title) {
        if (edited.title) {
            w.piece(writer::title_line(*edited.title) + le);
        } else if (separator) {
            w.piece("###" + le);
        }
    } else if (separator) {
        w.line(lines.front());
    }
    if (separator) i = 1;

    // Lines before the request line; directive lines regroup above it when changed.
    const bool rewrite_directives = directives_changed(old_request, edited);
    for (; lines[i].kind != LineKind::RequestLine; ++i) {
        if (!(rewrite_directives && lines[i].kind == LineKind::Directive)) w.line(lines[i]);
    }
    if (rewrite_directives) w.piece(writer::write_directives(edited, le));

    // Request line and the URL's continuation lines.
    const std::size_t request_line = i++;
    while (i < lines.size() && lines[i].kind == LineKind::UrlContinuation) ++i;
    if (request_line_changed(old_request, edited)) {
        w.piece(writer::request_line(edited) + le);
    } else {
        for (std::size_t k = request_line; k < i; ++k) w.line(lines[k]);
    }

    // Header section; comments among rewritten headers move below them.
    const std::size_t headers_start = i;
    while (i < lines.size() && in_header_section(lines[i].kind)) ++i;
    const std::size_t headers_end = i;
    if (old_request.headers == edited.headers) {
        for (std::size_t k = headers_start; k < headers_end; ++k) w.line(lines[k]);
    } else {
        w.piece(writer::write_headers(edited.headers, le));
        for (std::size_t k = headers_start; k < headers_end; ++k) {
            if (lines[k].kind == LineKind::Comment || lines[k].kind == LineKind::Unknown) w.line(lines[k]);
        }
    }

    // Body region: from the end of the headers through the last Body line.
    std::size_t body_end = headers_end;
    for (std::size_t k = headers_end; k < lines.size(); ++k) {
        if (lines[k].kind == LineKind::Body) body_end = k + 1;
    }
    if (old_request.body == edited.body) {
        for (std::size_t k = headers_end; k < body_end; ++k) w.line(lines[k]);
    } else if (!std::holds_alternative<body::None>(edited.body)) {
        w.blank_line();
        w.piece(writer::write_body(edited.body, le));
    }

    // Everything after the body: handlers, references, trailing blank lines.
    for (std::size_t k = body_end; k < lines.size(); ++k) w.line(lines[k]);
    if (block->span.of(text).ends_with('\n') && !w.out().ends_with('\n')) w.out().append(le);

    return text.substr(0, block_start(*block)) + w.out() + text.substr(block->span.end);
}

}  // namespace tavelin::httpfile
