/*
 * Cuts a URL into scheme, host and path for cookie matching, lower-casing the first two.
 */
#include "core/cookies/url.hpp"

#include <algorithm>

#include "core/text/ascii.hpp"

namespace tavelin::cookies {

std::optional<CookieUrl> split_url(std::string_view url) {
    const std::size_t scheme_end = url.find("://");
    if (scheme_end == std::string_view::npos) return std::nullopt;

    CookieUrl out;
    out.scheme = text::to_ascii_lower(url.substr(0, scheme_end));

    const std::string_view rest = url.substr(scheme_end + 3);
    // Cutting the authority first keeps an "@" or ":" in the path or query from being taken for
    // part of the host.
    const std::size_t authority_end = rest.find_first_of("/?#");
    const std::string_view authority = rest.substr(0, authority_end);

    // The last "@" ends the user information: a password may itself hold "@".
    std::string_view host = authority;
    if (const std::size_t at = host.rfind('@'); at != std::string_view::npos) host = host.substr(at + 1);
    if (host.starts_with('[')) {
        // "[::1]:80" is cut to "[::1" and then to "::1"; the min covers text with nothing but
        // brackets.
        host = host.substr(0, host.find(']'));
        host.remove_prefix(std::min(host.find_first_not_of('['), host.size()));
    } else {
        host = host.substr(0, host.find(':'));
    }
    out.host = text::to_ascii_lower(host);

    if (authority_end != std::string_view::npos) {
        std::string_view path = rest.substr(authority_end);
        path = path.substr(0, path.find_first_of("?#"));
        out.path = path;
    }
    if (out.path.empty()) out.path = "/";
    return out;
}

}  // namespace tavelin::cookies
