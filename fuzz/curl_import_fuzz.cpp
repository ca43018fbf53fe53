// libFuzzer entry point: arbitrary bytes as a pasted curl command. Checks what
// must hold for any input: the word splitter reads back the words it gave once
// they are quoted again, and an imported request is one that a request file can
// carry (a valid method, no header curl would not send, one multipart type) and
// that the writer and the parser agree on.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "core/httpfile/model.hpp"
#include "core/httpfile/writer.hpp"
#include "core/import/curl/import.hpp"
#include "core/import/curl/words.hpp"
#include "core/text/ascii.hpp"
#include "core/text/whitespace.hpp"
#include "core/time/duration.hpp"

namespace {

namespace curl = tavelin::import_::curl;
namespace httpfile = tavelin::httpfile;

[[noreturn]] void fail(const char* what, std::string_view input) {
    std::fprintf(stderr, "curl import invariant broken: %s\ninput (%zu bytes): %.*s\n", what, input.size(),
                 static_cast<int>(input.size()), input.data());
    __builtin_trap();
}

// One POSIX single-quoted word: the quoting the splitter must undo exactly.
std::string single_quoted(std::string_view word) {
    std::string out = "'";
    for (const char c : word) {
        if (c == '\'') {
            out.append("'\\''");
        } else {
            out.push_back(c);
        }
    }
    out.push_back('\'');
    return out;
}

// Quoting alone cannot protect these: the dialect and line-end rewrites run
// before quotes are read.
bool survives_requoting(const std::vector<std::string>& words) {
    for (const std::string& w : words) {
        if (w.find("^\"") != std::string::npos || w.find("^\n") != std::string::npos ||
            w.find("\\\n") != std::string::npos || w.find("\r\n") != std::string::npos) {
            return false;
        }
    }
    return true;
}

void check_words(std::string_view input) {
    const auto words = curl::split_words(input);
    if (!words) {
        if (words.error().message() != "missing closing quote") fail("unknown splitter message", input);
        return;
    }
    if (!survives_requoting(*words)) return;
    std::string again;
    for (const std::string& w : *words) {
        if (!again.empty()) again.push_back(' ');
        again.append(single_quoted(w));
    }
    const auto reread = curl::split_words(again);
    if (!reread || *reread != *words) fail("quoted words do not split back into the same words", input);
}

bool count_headers(const httpfile::Request& r, std::string_view name, std::size_t& count) {
    count = 0;
    for (const httpfile::Header& h : r.headers) {
        if (tavelin::text::equals_ignore_ascii_case(h.name, name)) ++count;
    }
    return count > 0;
}

bool is_token(std::string_view name) {
    if (name.empty()) return false;
    for (const char c : name) {
        const bool alnum = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        if (!alnum && std::string_view("!#$%&'*+-.^_`|~").find(c) == std::string_view::npos) return false;
    }
    return true;
}

bool whole_millis(const std::optional<tavelin::Duration>& d) {
    return !d || d->nanos % 1'000'000U == 0;
}

// Requests whose every field a request file holds as it is: the URL one word, header
// names tokens that do not read as a comment or a URL continuation, values on one
// line without white space at their ends, durations in whole milliseconds. Bodies
// are the writer's own business and are left out.
bool writes_back_exactly(const httpfile::Request& r) {
    const std::string_view url = r.url;
    if (tavelin::text::split_white_space(url).size() != 1 || tavelin::text::trim(url) != url) return false;
    if (url.starts_with("HTTP/")) return false;
    for (const httpfile::Header& h : r.headers) {
        if (!is_token(h.name) || h.name.starts_with('#') || h.name.starts_with('&')) return false;
        if (h.value.find_first_of("\r\n") != std::string::npos || tavelin::text::trim(h.value) != h.value) {
            return false;
        }
    }
    return whole_millis(r.directives.timeout) && whole_millis(r.directives.connection_timeout) &&
           std::holds_alternative<httpfile::body::None>(r.body);
}

void check_import(std::string_view input) {
    const auto imported = curl::from_command(input);
    if (!imported) {
        if (imported.error().message().empty()) fail("empty error message", input);
        return;
    }
    const httpfile::Request& r = *imported;
    if (httpfile::Method::parse(r.method.as_str()) != r.method) fail("method is not a method token", input);
    if (r.name || r.title || r.source != httpfile::SourceSpan{}) fail("name, title or source set", input);
    std::size_t count = 0;
    if (count_headers(r, "Accept-Encoding", count)) fail("Accept-Encoding header kept", input);
    if (std::holds_alternative<httpfile::body::Multipart>(r.body)) {
        if (!count_headers(r, "Content-Type", count) || count != 1 ||
            r.headers.back().value != "multipart/form-data; boundary=WebAppBoundary") {
            fail("multipart body without exactly one multipart Content-Type at the end", input);
        }
    }
    if (std::holds_alternative<httpfile::body::Text>(r.body) && !count_headers(r, "Content-Type", count)) {
        fail("text body without Content-Type", input);
    }

    const std::string written = httpfile::writer::write_request(r, "\n");
    const httpfile::HttpFile file = httpfile::HttpFile::from_text(written);
    if (file.request_count() == 0) fail("written request does not parse back", input);
    if (writes_back_exactly(r) && !file.request(0)->same_content(r)) {
        fail("written request parses back differently", input);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    check_words(input);
    check_import(input);
    return 0;
}
