/*
 * Works out where a redirect leads and which request headers may go there. URLs are parsed afresh
 * on each call through libcurl's URL API, so no state is kept between calls. The URL that
 * resolve_location builds from a Location value can then go to headers_after_redirect, which
 * compares its origin and host with those of the chain's first URL. A URL that cannot be parsed
 * becomes a transfer error in resolve_location, but a plain false in the comparisons.
 */
#include "http-curl/redirect.hpp"

#include <optional>

#include <curl/curl.h>
#include <fmt/format.h>

#include "core/text/ascii.hpp"
#include "http-curl/errors.hpp"
#include "http-curl/handles.hpp"

namespace tavelin::http_curl {

namespace {

namespace te = http::transport_error;

// How libcurl reads the URL of a request it sends.
constexpr unsigned int request_url_flags = CURLU_GUESS_SCHEME | CURLU_NON_SUPPORT_SCHEME;

// A part of a parsed URL; none when it has none or libcurl cannot give it.
std::optional<std::string> part(const UrlHandle& url, CURLUPart which, unsigned int flags = 0) {
    char* text = nullptr;
    if (curl_url_get(url.get(), which, &text, flags) != CURLUE_OK || text == nullptr) return std::nullopt;
    std::string out(text);
    // libcurl allocated the text, so libcurl must release it, once it is copied.
    curl_free(text);
    return out;
}

bool parse(const UrlHandle& handle, std::string_view url) {
    if (!handle) return false;
    // A string_view need not end in NUL, which the C call relies on.
    const std::string copy(url);
    return curl_url_set(handle.get(), CURLUPART_URL, copy.c_str(), request_url_flags) == CURLUE_OK;
}

struct Origin {
    std::string scheme;
    std::string host;
    std::string port;
};

std::optional<Origin> origin_of(std::string_view url) {
    const UrlHandle handle = UrlHandle::create();
    if (!parse(handle, url)) return std::nullopt;
    auto scheme = part(handle, CURLUPART_SCHEME);
    auto host = part(handle, CURLUPART_HOST);
    // An https URL without a port yields "443" here, so it matches one that writes :443.
    auto port = part(handle, CURLUPART_PORT, CURLU_DEFAULT_PORT);
    if (!scheme || !host || !port) return std::nullopt;
    return Origin{text::to_ascii_lower(*scheme), text::to_ascii_lower(*host), std::move(*port)};
}

// libcurl's own mapping of a URL API failure to a transfer's code.
CURLcode transfer_code(CURLUcode code) {
    switch (code) {
        case CURLUE_UNSUPPORTED_SCHEME:
            return CURLE_UNSUPPORTED_PROTOCOL;
        case CURLUE_OUT_OF_MEMORY:
            return CURLE_OUT_OF_MEMORY;
        case CURLUE_USER_NOT_ALLOWED:
            return CURLE_LOGIN_DENIED;
        default:
            return CURLE_URL_MALFORMAT;
    }
}

}  // namespace

std::expected<std::string, http::TransportError> resolve_location(std::string_view base,
                                                                  std::string_view location) {
    const UrlHandle handle = UrlHandle::create();
    if (!handle) return std::unexpected(map_error(CURLE_OUT_OF_MEMORY, {}, cancel::CancelToken(), {}));
    const std::string base_copy(base);
    CURLUcode code = curl_url_set(handle.get(), CURLUPART_URL, base_copy.c_str(), request_url_flags);
    if (code == CURLUE_OK) {
        const std::string copy(location);
        // The handle already holds the base, so libcurl resolves a relative value against it: base
        // path /a/b with "c?x" gives /a/c?x. An absolute URL replaces the base.
        code = curl_url_set(handle.get(), CURLUPART_URL, copy.c_str(), CURLU_URLENCODE | CURLU_ALLOW_SPACE);
    }
    if (code == CURLUE_OK) {
        if (std::optional<std::string> url = part(handle, CURLUPART_URL)) return std::move(*url);
        // Both URLs were accepted, but part() does not pass on why reading the result failed, so
        // it is reported as lack of memory.
        code = CURLUE_OUT_OF_MEMORY;
    }
    const std::string detail =
        fmt::format("The redirect target URL could not be parsed: {}", curl_url_strerror(code));
    return std::unexpected(map_error(transfer_code(code), detail, cancel::CancelToken(), {}));
}

bool same_origin(std::string_view a, std::string_view b) {
    const std::optional<Origin> first = origin_of(a);
    const std::optional<Origin> second = origin_of(b);
    return first && second && first->scheme == second->scheme && first->host == second->host &&
           first->port == second->port;
}

bool same_host(std::string_view a, std::string_view b) {
    const std::optional<Origin> first = origin_of(a);
    const std::optional<Origin> second = origin_of(b);
    return first && second && first->host == second->host;
}

std::vector<http::HeaderPair> headers_after_redirect(std::span<const http::HeaderPair> first_headers,
                                                     std::string_view first_url, std::string_view url,
                                                     const cookies::CookieJar* jar, cookies::Now now) {
    const bool origin = same_origin(first_url, url);
    // From http to https on one host, origin is false and host true: Authorization is dropped
    // while Host stays. An unparsable URL makes both false, so all the restricted headers are
    // dropped.
    const bool host = origin || same_host(first_url, url);
    std::vector<http::HeaderPair> out;
    out.reserve(first_headers.size() + 1);
    for (const http::HeaderPair& header : first_headers) {
        const bool cookie = text::equals_ignore_ascii_case(header.name, "cookie");
        // Tested before the origin, so that even a same-origin redirect does not carry both this
        // header and the jar's.
        if (cookie && jar != nullptr) continue;
        if ((cookie || text::equals_ignore_ascii_case(header.name, "authorization")) && !origin) continue;
        if (text::equals_ignore_ascii_case(header.name, "host") && !host) continue;
        out.push_back(header);
    }
    if (jar != nullptr) {
        if (std::optional<std::string> value = jar->header_for(url, now))
            out.push_back({"Cookie", std::move(*value)});
    }
    return out;
}

}  // namespace tavelin::http_curl
