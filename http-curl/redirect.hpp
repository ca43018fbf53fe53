#pragma once

// Following a redirect the way libcurl's own following does. The transfer follows redirects
// itself, one response at a time, so that the cookies each response of a chain sets go with
// the requests after it.

#include <cstdint>
#include <expected>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/cookies/jar.hpp"
#include "core/http/records.hpp"

namespace tavelin::http_curl {

// Whether the request after `status` goes without the body it had: 301, 302 and 303 turn it
// into a GET (a POST becomes GET; a method the request names itself stays as written, without
// its body). Every other redirect repeats the request, body and all.
constexpr bool drops_body(std::uint16_t status) noexcept {
    return status == 301 || status == 302 || status == 303;
}

// The absolute URL that a Location header's value names, taken relative to `base` (the URL
// that answered) as libcurl takes it: spaces and other bytes a URL cannot hold are
// percent-encoded, a fragment is kept. A value that gives no URL is an error worded as
// libcurl words it.
std::expected<std::string, http::TransportError> resolve_location(std::string_view base,
                                                                  std::string_view location);

// Whether `a` and `b` have the same scheme, host and port (the scheme's default port when
// none is written). A URL that does not parse has no origin in common with any other.
bool same_origin(std::string_view a, std::string_view b);

// Whether `a` and `b` name the same host, whatever their schemes and ports.
bool same_host(std::string_view a, std::string_view b);

// The header lines of the request that a redirect sends to `url`, made from those of the first
// request of the chain (sent to `first_url`), in their order:
// - Authorization and Cookie go only to the first request's origin, and Host only to its host,
//   so that credentials never follow a redirect elsewhere (libcurl's own rule);
// - with a jar, no Cookie header of the first request goes: the jar's Cookie header for `url`
//   at `now`, if it has one, is placed last instead.
std::vector<http::HeaderPair> headers_after_redirect(std::span<const http::HeaderPair> first_headers,
                                                     std::string_view first_url, std::string_view url,
                                                     const cookies::CookieJar* jar, cookies::Now now);

}  // namespace tavelin::http_curl
