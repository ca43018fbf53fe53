/*
 * Builds request-file text from model values by appending strings in one order: title, directives,
 * request line, headers, a blank line, then the body. write_request drives the other writers and
 * hands them the same line ending, while title_line and request_line return bare text that it ends
 * itself. No state is kept between calls. Names, header values, the URL and paths pass through
 * single_line, so a break in them cannot start a new line; text bodies keep their line breaks.
 */
#include "core/httpfile/writer.hpp"

#include <fmt/format.h>

#include "core/text/utf8.hpp"

namespace tavelin::httpfile::writer {

namespace {

// A line break inside a one-line field would start a new line, and with it
// possibly a new header or a new request block, when the file is read again.
// Each "\r\n", "\r" or "\n" in such a field is written as one blank instead.
std::string single_line(std::string_view field) {
    if (field.find_first_of("\r\n") == std::string_view::npos) return std::string(field);
    std::string out;
    out.reserve(field.size());
    for (std::size_t i = 0; i < field.size(); ++i) {
        const char c = field[i];
        if (c == '\r' || c == '\n') {
            out.push_back(' ');
            // The pair counts as one break: "a\r\nb" gives "a b", while "a\n\nb" gives two blanks.
            // The index test stands first, so a "\r" at the very end reads nothing past the field.
            if (c == '\r' && i + 1 < field.size() && field[i + 1] == '\n') ++i;
        } else {
            out.push_back(c);
        }
    }
    return out;
}

void append_line(std::string& out, std::string_view line, std::string_view le) {
    out.append(line);
    out.append(le);
}

void append_directive(std::string& out, std::string_view name, std::string_view value, std::string_view le) {
    out.append("# @");
    out.append(single_line(name));
    // An empty value takes the separating blank with it, so the pair {"insecure", ""} that the
    // curl import stores for -k becomes "# @insecure".
    if (!value.empty()) {
        out.push_back(' ');
        out.append(single_line(value));
    }
    out.append(le);
}

std::string path_text(std::string_view path) {
    return single_line(text::to_utf8_lossy(path));
}

}  // namespace

std::string write_duration(Duration duration) {
    // Less than a full millisecond is cut off, not rounded: 2 s and 999999 ns give "2".
    if (duration.nanos < 1'000'000U) return std::to_string(duration.secs);
    // secs * 1000 + millis may not fit 64 bits, but its digits are those of secs
    // followed by the three digits of the millisecond part.
    const std::uint32_t millis = duration.nanos / 1'000'000U;
    // Without this case a quarter of a second would come out as "0250 ms".
    if (duration.secs == 0) return fmt::format("{} ms", millis);
    // The padding carries the place value: 2 s and 5000000 ns give "2005 ms", where unpadded
    // digits would read "25 ms". This needs nanos below one second, so that millis has at most
    // three digits.
    return fmt::format("{}{:03} ms", duration.secs, millis);
}

std::string title_line(std::string_view title) {
    return "### " + single_line(title);
}

std::string request_line(const Request& request) {
    std::string line(request.method.as_str());
    line.push_back(' ');
    line.append(single_line(request.url));
    if (request.http_version) {
        line.push_back(' ');
        line.append(single_line(*request.http_version));
    }
    return line;
}

std::string write_directives(const Request& request, std::string_view le) {
    std::string out;
    const Directives& d = request.directives;
    if (request.name) {
        out.append("# @name ");
        append_line(out, single_line(*request.name), le);
    }
    if (d.no_redirect) append_line(out, "# @no-redirect", le);
    if (d.no_cookie_jar) append_line(out, "# @no-cookie-jar", le);
    if (d.no_log) append_line(out, "# @no-log", le);
    if (d.timeout) append_line(out, "# @timeout " + write_duration(*d.timeout), le);
    if (d.connection_timeout) {
        append_line(out, "# @connection-timeout " + write_duration(*d.connection_timeout), le);
    }
    for (const NameValue& other : d.other) append_directive(out, other.name, other.value, le);
    return out;
}

std::string write_headers(std::span<const Header> headers, std::string_view le) {
    std::string out;
    for (const Header& h : headers) {
        // A disabled header keeps its place among the others, as in "# Accept: text/plain".
        if (h.disabled) out.append("# ");
        out.append(single_line(h.name));
        out.append(": ");
        append_line(out, single_line(h.value), le);
    }
    return out;
}

std::string write_body(const Body& body, std::string_view le) {
    // A local struct cannot use the parameters of the function around it, so the line ending is
    // carried as a member. std::visit does not compile unless each body alternative has an
    // overload here.
    struct Writer {
        std::string_view le;
        std::string operator()(const body::None&) const { return {}; }
        // One line ending is added even when the text already ends in one.
        std::string operator()(const body::Text& b) const { return b.text + std::string(le); }
        std::string operator()(const body::FileRef& b) const {
            return (b.substitute ? "<@ " : "< ") + path_text(b.path) + std::string(le);
        }
        std::string operator()(const body::Multipart& b) const {
            // Converted once and reused, so the delimiter lines and the closing line carry the
            // same boundary.
            const std::string boundary = single_line(b.boundary);
            std::string out;
            for (const Part& part : b.parts) {
                append_line(out, "--" + boundary, le);
                out.append("Content-Disposition: form-data; name=\"");
                out.append(single_line(part.name));
                out.push_back('"');
                if (part.filename) {
                    out.append("; filename=\"");
                    out.append(single_line(*part.filename));
                    out.push_back('"');
                }
                out.append(le);
                out.append(write_headers(part.headers, le));
                // The blank line ends the part's headers. It is needed even when part.headers is
                // empty, because Content-Disposition is already one.
                out.append(le);
                if (const auto* t = std::get_if<part_body::Text>(&part.body)) {
                    append_line(out, t->text, le);
                } else {
                    append_line(out, "< " + path_text(std::get<part_body::File>(part.body).path), le);
                }
            }
            append_line(out, "--" + boundary + "--", le);
            return out;
        }
    };
    return std::visit(Writer{le}, body);
}

std::string write_request(const Request& request, std::string_view le) {
    std::string out;
    if (request.title) append_line(out, title_line(*request.title), le);
    out.append(write_directives(request, le));
    append_line(out, request_line(request), le);
    out.append(write_headers(request.headers, le));
    // Without a body the separating blank line is left out too. An empty text still counts as a
    // body and gives the blank line plus one empty line.
    if (!std::holds_alternative<body::None>(request.body)) {
        out.append(le);
        out.append(write_body(request.body, le));
    }
    return out;
}

}  // namespace tavelin::httpfile::writer
