#include "core/import/curl/export.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <filesystem>
#include <utility>

#include "core/text/ascii.hpp"
#include "core/text/utf8.hpp"
#include "core/util/overloaded.hpp"

namespace tavelin::import_::curl {

namespace {

using http::TransportPart;
using http::TransportRequest;

bool is_safe_shell_char(char c) noexcept {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
           std::string_view("-_./:=@%+,").find(c) != std::string_view::npos;
}

// Our paste path reads CR LF as LF, joins a backslash and a line end, and takes a caret
// before a double quote or a line end for cmd.exe syntax, inside quotes too. An empty
// quoted string between the two characters keeps such a pair apart; a shell reads it as nothing.
bool must_split(char previous, char c) noexcept {
    if (c == '\n') return previous == '\r' || previous == '\\' || previous == '^';
    return c == '"' && previous == '^';
}

// Paths are shown as UTF-8 text; bytes that are not are replaced rather than dropped.
std::string display_text(const std::filesystem::path& path) {
    return text::to_utf8_lossy(path.native());
}

// curl reads "@-" and "<-" as standard input; a file named "-" has to be spelled as a path.
std::string file_operand(const std::filesystem::path& path) {
    std::string text = display_text(path);
    return text == "-" ? std::string("./-") : text;
}

// Seconds in plain positional notation, the shortest that reads back as the same double.
std::string seconds_text(const Duration& duration) {
    const double seconds = static_cast<double>(duration.secs) + static_cast<double>(duration.nanos) / 1e9;
    std::array<char, 512> buffer{};
    const auto result =
        std::to_chars(buffer.data(), buffer.data() + buffer.size(), seconds, std::chars_format::fixed);
    return std::string(buffer.data(), result.ptr);
}

bool is_c_space(char c) noexcept {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// curl's -F syntax: a double-quoted word is taken as it is, with \\ and \" unescaped.
std::string form_quoted(std::string_view text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '\\' || c == '"') out += '\\';
        out += c;
    }
    out += '"';
    return out;
}

// A path or file name in -F: bare unless curl would cut it at ";" or ",", trim blanks
// from its ends, or read a leading quote; "a,b" bare would upload the files a and b.
std::string form_word(std::string_view text) {
    const bool bare =
        text.empty() || (text.front() != '"' && !is_c_space(text.front()) && !is_c_space(text.back()) &&
                         text.find_first_of(";,") == std::string_view::npos);
    return bare ? std::string(text) : form_quoted(text);
}

bool is_token_char(char c) noexcept {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
           std::string_view("!#$%&'*+-.^_`|~").find(c) != std::string_view::npos;
}

// "type/subtype" and nothing else: what curl's ";type=" reads back unchanged. Anything
// after a ";" there is parsed again as form keys, and "headers=@file" reads a file.
bool is_bare_media_type(std::string_view type) {
    const std::size_t slash = type.find('/');
    if (slash == std::string_view::npos || slash == 0 || slash + 1 == type.size()) return false;
    const std::string_view major = type.substr(0, slash);
    const std::string_view minor = type.substr(slash + 1);
    return major.size() <= 127 && minor.size() <= 127 && std::ranges::all_of(major, is_token_char) &&
           std::ranges::all_of(minor, is_token_char);
}

void append_part(std::vector<std::string>& words, const TransportPart& part) {
    const auto* bytes = std::get_if<http::part_data::Bytes>(&part.data);
    if (bytes != nullptr && !part.filename && !part.content_type) {
        // Text as it is: no "@file", "<file", "(" or ";type=" reading in the value.
        words.emplace_back("--form-string");
        words.push_back(part.name + "=" + text::to_utf8_lossy(bytes->bytes));
        return;
    }
    // curl splits -F at the first "="; a name's own "=" would hand the rest of the name
    // to the value parser, so the name stops there.
    std::string value(std::string_view(part.name).substr(0, part.name.find('=')));
    value += '=';
    if (bytes != nullptr) {
        // Quoted, so that the text is never read as a file, a nested part or form keys.
        value += form_quoted(text::to_utf8_lossy(bytes->bytes));
    } else {
        value += '@';
        value += form_word(file_operand(std::get<http::part_data::File>(part.data).path));
    }
    if (part.filename) value += ";filename=" + form_word(*part.filename);
    if (part.content_type) {
        if (is_bare_media_type(*part.content_type)) {
            value += ";type=" + *part.content_type;
        } else {
            // ";type=" cannot be quoted; the part header carries any text as it is.
            value += ";headers=" + form_quoted("Content-Type: " + *part.content_type);
        }
    }
    words.emplace_back("-F");
    words.push_back(std::move(value));
}

void append_body(std::vector<std::string>& words, const http::TransportBody& body) {
    std::visit(Overloaded{
                   [](const http::transport_body::None&) {},
                   [&](const http::transport_body::Bytes& b) {
                       words.emplace_back("--data-raw");
                       words.push_back(text::to_utf8_lossy(b.bytes));
                   },
                   [&](const http::transport_body::File& f) {
                       words.emplace_back("--data-binary");
                       words.push_back("@" + file_operand(f.path));
                   },
                   [&](const http::transport_body::Multipart& m) {
                       for (const TransportPart& part : m.parts) append_part(words, part);
                   },
               },
               body);
}

// True when the body adds arguments that make curl send one (an empty form adds none).
bool sends_body(const http::TransportBody& body) {
    if (std::holds_alternative<http::transport_body::None>(body)) return false;
    const auto* multipart = std::get_if<http::transport_body::Multipart>(&body);
    return multipart == nullptr || !multipart->parts.empty();
}

}  // namespace

std::string shell_quote(std::string_view text) {
    if (!text.empty() && std::ranges::all_of(text, is_safe_shell_char)) return std::string(text);
    std::string out = "'";
    char previous = '\0';
    for (char c : text) {
        if (c == '\'') {
            out += "'\\''";
        } else {
            if (must_split(previous, c)) out += "''";
            out += c;
        }
        previous = c;
    }
    out += '\'';
    return out;
}

std::vector<std::string> to_words(const TransportRequest& request) {
    const http::TransportOptions& options = request.options;
    // The transport sends a HEAD without its body: curl would send one and then wait for a
    // response body that a HEAD never gets.
    const http::TransportBody no_body = http::transport_body::None{};
    const bool head = request.method == "HEAD";
    const http::TransportBody& body = head ? no_body : request.body;
    const bool has_body = sends_body(body);
    const bool multipart = std::holds_alternative<http::transport_body::Multipart>(body);
    std::vector<std::string> words{"curl"};
    // The transport asks for every encoding it can decode unless the request names its own;
    // --compressed makes curl send and decode the same.
    const bool own_encoding = std::ranges::any_of(request.headers, [](const http::HeaderPair& h) {
        return text::equals_ignore_ascii_case(h.name, "accept-encoding");
    });
    if (!own_encoding) words.emplace_back("--compressed");

    if (head) {
        words.emplace_back("--head");
    } else if (!(request.method == "GET" && !has_body) && !(request.method == "POST" && has_body)) {
        words.emplace_back("-X");
        words.push_back(request.method);
    }

    // curl's own URL globbing would turn "a[]=1" or "{a,b}" into other requests.
    if (request.url.find_first_of("[]{}") != std::string::npos) words.emplace_back("--globoff");
    words.push_back(request.url);

    for (const http::HeaderPair& header : request.headers) {
        // As the transport does: curl writes the multipart type with its own boundary.
        if (multipart && text::equals_ignore_ascii_case(header.name, "content-type")) continue;
        words.emplace_back("-H");
        // "Name:" with nothing after it tells curl to drop the header; "Name;" sends it empty.
        words.push_back(header.value.empty() ? header.name + ";" : header.name + ": " + header.value);
    }

    append_body(words, body);

    if (options.follow_redirects) words.emplace_back("-L");
    if (!options.verify_tls) words.emplace_back("-k");
    if (options.timeout) {
        words.emplace_back("--max-time");
        words.push_back(seconds_text(*options.timeout));
    }
    if (options.connect_timeout) {
        words.emplace_back("--connect-timeout");
        words.push_back(seconds_text(*options.connect_timeout));
    }
    if (options.http_version == "HTTP/1.1") {
        words.emplace_back("--http1.1");
    } else if (options.http_version == "HTTP/2" || options.http_version == "HTTP/2.0") {
        words.emplace_back("--http2");
    }
    std::visit(Overloaded{
                   [](const http::proxy::System&) {},
                   [&](const http::proxy::None&) {
                       words.emplace_back("--noproxy");
                       words.emplace_back("*");
                   },
                   [&](const http::proxy::Manual& manual) {
                       words.emplace_back("-x");
                       words.push_back(manual.url);
                   },
               },
               options.proxy);
    if (options.ca_file) {
        words.emplace_back("--cacert");
        words.push_back(display_text(*options.ca_file));
    }
    return words;
}

std::string to_command(const TransportRequest& request) {
    std::string out;
    for (const std::string& word : to_words(request)) {
        if (!out.empty()) out += ' ';
        out += shell_quote(word);
    }
    return out;
}

}  // namespace tavelin::import_::curl
