/*
 * Replaces credentials in text with a marker and chooses a file's display style from its path.
 * url() handles a password inside a URL, and curl_command() goes through a command word by word,
 * using url() for words that are not credential options. request_text() hands curl commands to
 * curl_command(); other text is parsed as a request file, with edits gathered line by line. Edits
 * hold byte offsets into the original text, so all are collected before apply() builds the result
 * in one pass.
 */
#include "app/model/redact.hpp"

#include <algorithm>
#include <array>
#include <span>
#include <vector>

#include "app/model/describe.hpp"
#include "core/collection/collection.hpp"
#include "core/env/file_names.hpp"
#include "core/httpfile/lexer.hpp"
#include "core/httpfile/parser.hpp"
#include "core/import/curl/export.hpp"
#include "core/import/curl/import.hpp"
#include "core/import/curl/words.hpp"
#include "core/text/ascii.hpp"
#include "core/text/whitespace.hpp"

namespace tavelin::app {

namespace redact {

namespace {

// Replaces the half-open byte range [start, end) of the original text.
struct Edit {
    std::size_t start = 0;
    std::size_t end = 0;
    std::string replacement;
};

// Where the password of the first URL in `text` lies, when it has one.
std::optional<std::pair<std::size_t, std::size_t>> password_span(std::string_view text) {
    const std::size_t scheme_end = text.find("://");
    if (scheme_end == std::string_view::npos) return std::nullopt;
    const std::size_t authority = scheme_end + 3;
    std::size_t authority_end = text.find_first_of("/?# \t\r\n", authority);
    if (authority_end == std::string_view::npos) authority_end = text.size();
    const std::string_view host_part = text.substr(authority, authority_end - authority);
    // The last "@" ends the password and the first colon starts it, so a password may itself
    // contain either character: "u:p@q@h" yields "p@q".
    const std::size_t at = host_part.rfind('@');
    if (at == std::string_view::npos) return std::nullopt;
    const std::size_t colon = host_part.substr(0, at).find(':');
    // A user name alone, or an empty password as in "ada:@host", leaves nothing to replace.
    if (colon == std::string_view::npos || colon + 1 == at) return std::nullopt;
    return std::pair{authority + colon + 1, authority + at};
}

// Copies the text between edits and puts each replacement in place of its range. Edits may come in
// any order, but their offsets must lie within `text`; with no edits the text comes back
// unchanged.
std::string apply(std::string_view text, std::vector<Edit> edits) {
    std::ranges::sort(edits, {}, &Edit::start);
    std::string out;
    std::size_t pos = 0;
    for (const Edit& edit : edits) {
        // An edit that begins inside a range already replaced is dropped; otherwise the length
        // below would wrap around.
        if (edit.start < pos) continue;
        out.append(text.substr(pos, edit.start - pos));
        out += edit.replacement;
        pos = edit.end;
    }
    out.append(text.substr(pos));
    return out;
}

// `part` must be a view into the same buffer as `whole`, since subtracting pointers into different
// buffers is undefined.
std::size_t offset_in(std::string_view whole, std::string_view part) {
    return static_cast<std::size_t>(part.data() - whole.data());
}

// Options whose next word is a secret as a whole.
constexpr std::array<std::string_view, 9> secret_options = {
    "-u", "--user", "-U", "--proxy-user", "-b", "--cookie", "--oauth2-bearer", "--pass", "--proxy-pass",
};
constexpr std::array<std::string_view, 3> header_options = {"-H", "--header", "--proxy-header"};

bool is_one_of(std::string_view word, std::span<const std::string_view> options) {
    return std::ranges::find(options, word) != options.end();
}

// "Name: value" with the value redacted when the name is a credential header.
std::string header_argument(std::string_view word) {
    const std::size_t colon = word.find(':');
    // Words without a colon and headers with other names still go through url(), so a password in
    // a URL held by such a header is replaced too.
    if (colon == std::string_view::npos) return url(word);
    const std::string_view name = text::trim(word.substr(0, colon));
    if (!is_credential_header(name)) return url(word);
    return std::string(word.substr(0, colon + 1)) + " " + std::string(marker);
}

}  // namespace

// The whole name has to match, in any letter case: "cookie" does, "X-Cookie" does not.
bool is_credential_header(std::string_view name) noexcept {
    return text::equals_ignore_ascii_case(name, "Authorization") ||
           text::equals_ignore_ascii_case(name, "Proxy-Authorization") ||
           text::equals_ignore_ascii_case(name, "Cookie") ||
           text::equals_ignore_ascii_case(name, "Set-Cookie");
}

std::string url(std::string_view text) {
    const auto span = password_span(text);
    if (!span) return std::string(text);
    return apply(text, {Edit{span->first, span->second, std::string(marker)}});
}

std::string curl_command(std::string_view text) {
    const auto words = import_::curl::split_words(text);
    // Text that cannot be split into words is replaced entirely, because there is no telling which
    // part holds a secret.
    if (!words) return std::string(marker);
    std::string out;
    const auto append = [&](std::string_view word, bool quote) {
        if (!out.empty()) out += ' ';
        out += quote ? import_::curl::shell_quote(word) : std::string(word);
    };
    for (std::size_t i = 0; i < words->size(); ++i) {
        const std::string& word = (*words)[i];
        // An option that ends the command has no value to hide and falls through to the last
        // branch.
        const bool has_value = i + 1 < words->size();
        if (is_one_of(word, secret_options) && has_value) {
            append(word, true);
            append(marker, false);
            // Skips the secret; without this the next pass would write it out.
            ++i;
        } else if (is_one_of(word, header_options) && has_value) {
            append(word, true);
            append(header_argument((*words)[++i]), true);
        } else if (word.size() > 2 &&
                   (word.starts_with("-u") || word.starts_with("-U") || word.starts_with("-b"))) {
            // A short option with its value glued on: "-uada:secret".
            append(word.substr(0, 2) + std::string(marker), false);
        } else if (word.size() > 2 && word.starts_with("-H")) {
            // "-HCookie: a=b" keeps "-HCookie:" and loses its value; the whole word is then quoted
            // as one.
            append("-H" + header_argument(std::string_view(word).substr(2)), true);
        } else {
            append(url(word), true);
        }
    }
    return out;
}

std::string url_or_curl(std::string_view text) {
    return import_::curl::looks_like_curl(text) ? curl_command(text) : url(text);
}

std::string request_text(std::string_view text) {
    if (import_::curl::looks_like_curl(text)) return curl_command(text);
    std::vector<Edit> edits;
    for (const httpfile::Block& block : httpfile::parser::parse(text)) {
        for (const httpfile::Line& line : block.lines) {
            const std::string_view content = httpfile::parser::content_of(text, line.span);
            std::optional<httpfile::lexer::NameValueView> header;
            if (line.kind == httpfile::LineKind::Header) header = httpfile::lexer::scan_header(content);
            if (line.kind == httpfile::LineKind::DisabledHeader) {
                header = httpfile::lexer::scan_disabled_header(content);
            }
            // An empty value gets no edit, so the output does not suggest a credential where none
            // was given.
            if (header && is_credential_header(header->name) && !header->value.empty()) {
                const std::size_t start = offset_in(text, header->value);
                edits.push_back({start, start + header->value.size(), std::string(marker)});
            }
            if (line.kind == httpfile::LineKind::RequestLine ||
                line.kind == httpfile::LineKind::UrlContinuation) {
                // The span is relative to this line's content; adding the content's offset makes
                // it relative to the whole text.
                if (const auto span = password_span(content)) {
                    const std::size_t base = offset_in(text, content);
                    edits.push_back({base + span->first, base + span->second, std::string(marker)});
                }
            }
        }
    }
    return apply(text, std::move(edits));
}

}  // namespace redact

namespace describe {

namespace {

// The names of a path, "/" and "\" both separating.
std::vector<std::string_view> names_of(std::string_view path) {
    std::vector<std::string_view> names;
    std::size_t pos = 0;
    while (pos < path.size()) {
        // Without a further separator the search gives npos, which min() turns into the end of the
        // path. The step past `end` then stops the loop.
        const std::size_t end = std::min(path.find_first_of("/\\", pos), path.size());
        // Leading, trailing and repeated separators produce no empty names: "/a//b/" gives "a" and
        // "b".
        if (end > pos) names.push_back(path.substr(pos, end - pos));
        pos = end + 1;
    }
    return names;
}

}  // namespace

// Decides from the path alone, without opening the file. The secret names are tested before the
// request-file check, so they take precedence over it. The collected names are views into `path`.
Style style_of_file(const std::filesystem::path& path) {
    const std::vector<std::string_view> names = names_of(path.native());
    if (names.empty()) return Style::Plain;
    if (names.back() == env::private_file_name) return Style::Secret;
    // A folder settings file holds the folder's authorization header.
    if (names.back() == "folder.json" && names.size() >= 2 && names[names.size() - 2] == ".tavelin") {
        return Style::Secret;
    }
    if (collection::Collection::is_request_file(path)) return Style::RequestText;
    return Style::Plain;
}

}  // namespace describe

}  // namespace tavelin::app
