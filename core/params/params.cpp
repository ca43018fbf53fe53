/*
 * Splits a URL into base, query and fragment, reads the query into rows and writes rows back into
 * a URL. Both parse and set_query start from split_url, so they agree on where the query begins.
 * The pieces are views into the caller's text, which must outlive them, while the rows own their
 * strings.
 */
#include "core/params/params.hpp"

namespace tavelin::params {

namespace {

// Position of the first `stop` byte outside placeholders, or npos. An unclosed
// "{{" hides every later stop byte; a "}}" outside placeholders is plain text.
std::size_t find_outside_placeholders(std::string_view text, char stop) noexcept {
    std::size_t depth = 0;
    std::size_t i = 0;
    while (i < text.size()) {
        // Near the end substr yields a single byte, which matches neither brace pair, so no read
        // goes past the text.
        if (text.substr(i, 2) == "{{") {
            ++depth;
            i += 2;
        } else if (depth > 0 && text.substr(i, 2) == "}}") {
            --depth;
            i += 2;
        } else if (depth == 0 && text[i] == stop) {
            return i;
        } else {
            ++i;
        }
    }
    return std::string_view::npos;
}

}  // namespace

UrlParts split_url(std::string_view url) noexcept {
    UrlParts parts;
    std::string_view before_fragment = url;
    // The fragment is cut off first because a "?" after "#" belongs to it: a#b?c has the fragment
    // b?c and no query.
    if (const std::size_t hash = find_outside_placeholders(url, '#'); hash != std::string_view::npos) {
        parts.fragment = url.substr(hash + 1);
        before_fragment = url.substr(0, hash);
    }
    parts.base = before_fragment;
    if (const std::size_t q = find_outside_placeholders(before_fragment, '?'); q != std::string_view::npos) {
        parts.base = before_fragment.substr(0, q);
        parts.query = before_fragment.substr(q + 1);
    }
    return parts;
}

Param split_pair(std::string_view pair) {
    const std::size_t equals = pair.find('=');
    // The missing value keeps flag apart from flag=, whose value is present but empty. Only the
    // first "=" splits, so a=b=c has the value b=c.
    if (equals == std::string_view::npos) return {std::string(pair), std::nullopt};
    return {std::string(pair.substr(0, equals)), std::string(pair.substr(equals + 1))};
}

std::vector<Param> parse(std::string_view url) {
    const UrlParts parts = split_url(url);
    std::vector<Param> out;
    // Without this test the loop would turn the empty query of "a?" into one empty row.
    if (!parts.query || parts.query->empty()) return out;
    std::string_view query = *parts.query;
    while (true) {
        const std::size_t amp = query.find('&');
        out.push_back(split_pair(query.substr(0, amp)));
        if (amp == std::string_view::npos) break;
        query.remove_prefix(amp + 1);
    }
    return out;
}

std::string set_query(std::string_view url, std::span<const Param> params) {
    const UrlParts parts = split_url(url);
    std::string out(parts.base);
    // The joiner changes only once a row is written, so dropped leading rows leave no stray "&",
    // and no rows at all means no "?".
    char joiner = '?';
    for (const Param& p : params) {
        const bool has_value = p.value && !p.value->empty();
        if (p.key.empty() && !has_value) continue;
        out.push_back(joiner);
        joiner = '&';
        out.append(p.key);
        if (p.value && (has_value || !p.key.empty())) {
            out.push_back('=');
            out.append(*p.value);
        }
    }
    // A fragment that is present but empty still gets its "#", so "a#" comes back as it was.
    if (parts.fragment) {
        out.push_back('#');
        out.append(*parts.fragment);
    }
    return out;
}

}  // namespace tavelin::params
