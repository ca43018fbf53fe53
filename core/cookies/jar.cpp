/*
 * Keeps cookies in one vector and moves them between responses and requests. Set-Cookie headers
 * are parsed against the URL that sent them and go through store, which replaces namesakes. On the
 * way out, header_for picks the matching cookies and add_to_request attaches them to the prepared
 * request.
 */
#include "core/cookies/jar.hpp"

#include <algorithm>
#include <functional>
#include <iterator>

#include "core/cookies/set_cookie.hpp"
#include "core/text/ascii.hpp"

namespace tavelin::cookies {

std::optional<std::string> CookieJar::header_for(std::string_view url, Now now) const {
    const std::optional<CookieUrl> parts = split_url(url);
    if (!parts) return std::nullopt;

    // References into cookies_ avoid copying and stay valid because nothing changes the vector
    // here.
    std::vector<std::reference_wrapper<const Cookie>> sent;
    for (const Cookie& cookie : cookies_) {
        if (cookie.matches(*parts, now)) sent.emplace_back(cookie);
    }
    if (sent.empty()) return std::nullopt;
    // Stability keeps store order among equals: paths /a, /docs, /b are sent as /docs, /a, /b.
    std::stable_sort(sent.begin(), sent.end(),
                     [](const Cookie& a, const Cookie& b) { return a.path.size() > b.path.size(); });

    std::string value;
    for (const Cookie& cookie : sent) {
        if (!value.empty()) value += "; ";
        value += cookie.name;
        value += '=';
        value += cookie.value;
    }
    return value;
}

void CookieJar::store(Cookie cookie, Now now) {
    // Namesakes go before the expiry test, because a server deletes a cookie by sending an expired
    // one.
    std::erase_if(cookies_, [&](const Cookie& kept) {
        return kept.name == cookie.name && kept.domain == cookie.domain && kept.path == cookie.path;
    });
    if (cookie.expires && *cookie.expires <= to_time(now)) return;
    cookies_.push_back(std::move(cookie));
}

void CookieJar::remove(std::size_t index) noexcept {
    if (index < cookies_.size()) cookies_.erase(cookies_.begin() + static_cast<std::ptrdiff_t>(index));
}

void CookieJar::add_to_request(const httpfile::Request& request, http::TransportRequest& prepared,
                               Now now) const {
    if (request.directives.no_cookie_jar) return;
    const bool has_own = std::ranges::any_of(prepared.headers, [](const http::HeaderPair& header) {
        return text::equals_ignore_ascii_case(header.name, "cookie");
    });
    if (has_own) return;
    // Handed over even when no cookie matches this URL, since one may match the target of a
    // redirect.
    prepared.cookie_jar = cookies_;
    if (std::optional<std::string> value = header_for(prepared.url, now)) {
        prepared.headers.push_back({"Cookie", std::move(*value)});
    }
}

void CookieJar::store_set_cookies(std::string_view url, std::span<const http::HeaderPair> headers, Now now) {
    // The URL is split once for all headers; if it does not split, none is stored.
    const std::optional<CookieUrl> parts = split_url(url);
    if (!parts) return;
    for (const http::HeaderPair& header : headers) {
        if (!text::equals_ignore_ascii_case(header.name, "set-cookie")) continue;
        if (std::optional<Cookie> cookie = parse_set_cookie(header.value, *parts, now)) {
            store(std::move(*cookie), now);
        }
    }
}

void CookieJar::store_response(std::string_view url, const httpfile::Request& request,
                               std::span<const http::HeaderPair> headers, Now now) {
    if (request.directives.no_cookie_jar) return;
    store_set_cookies(url, headers, now);
}

void CookieJar::store_response(const http::Response& response, const httpfile::Request& request, Now now) {
    if (request.directives.no_cookie_jar) return;
    // Redirects come first because store lets the later cookie win, so the final response
    // overrides a namesake set along the way.
    for (const http::Redirect& redirect : response.redirects)
        store_set_cookies(redirect.url, redirect.headers, now);
    store_set_cookies(response.effective_url, response.headers, now);
}

}  // namespace tavelin::cookies
