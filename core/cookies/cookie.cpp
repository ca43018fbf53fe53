/*
 * Tests whether a stored cookie goes with a request. Cookie::matches asks about expiry, secure,
 * host and path in turn and stops at the first refusal; the host and path rules are free functions
 * that hold no state.
 */
#include "core/cookies/cookie.hpp"

#include <algorithm>

namespace tavelin::cookies {

namespace {

// An IP address has no parent domains: "0.0.1" is no domain of "10.0.0.1", and
// treating it as one would send the cookie to 20.0.0.1 as well.
bool is_ip_address(std::string_view host) noexcept {
    if (host.find(':') != std::string_view::npos || host.starts_with('[')) return true;
    int parts = 0;
    for (std::size_t pos = 0; pos <= host.size(); ++parts) {
        const std::size_t dot = std::min(host.find('.', pos), host.size());
        const std::string_view part = host.substr(pos, dot - pos);
        if (part.empty() || part.size() > 3) return false;
        for (const char c : part) {
            if (c < '0' || c > '9') return false;
        }
        pos = dot + 1;
    }
    return parts == 4;
}

}  // namespace

bool domain_matches(std::string_view host, std::string_view domain) noexcept {
    if (host == domain) return true;
    return host.size() > domain.size() && host.ends_with(domain) &&
           host[host.size() - domain.size() - 1] == '.' && !is_ip_address(host);
}

bool path_matches(std::string_view path, std::string_view cookie_path) noexcept {
    if (path == cookie_path) return true;
    if (!path.starts_with(cookie_path)) return false;
    // Here path is longer than cookie_path, since it starts with it and is not equal, so the index
    // is in range.
    return cookie_path.ends_with('/') || path[cookie_path.size()] == '/';
}

bool Cookie::matches(const CookieUrl& url, Now now) const {
    if (expires && !(to_time(now) < *expires)) return false;
    if (secure && url.scheme != "https") return false;
    if (host_only ? url.host != domain : !domain_matches(url.host, domain)) return false;
    return path_matches(url.path, path);
}

}  // namespace tavelin::cookies
