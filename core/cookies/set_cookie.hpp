#pragma once

#include <optional>
#include <string_view>

#include "core/cookies/cookie.hpp"
#include "core/cookies/url.hpp"

namespace tavelin::cookies {

// Reads one Set-Cookie header value sent in answer to a request for `url`. None
// means the header is ignored: no "=" in the first piece, an empty name, or a
// Domain attribute that `url`'s host does not domain-match. Attributes that do
// not read are skipped. Max-Age wins over Expires in either order.
std::optional<Cookie> parse_set_cookie(std::string_view header_value, const CookieUrl& url, Now now);

// A lenient reader of Expires dates: "Sun, 06 Nov 1994 08:49:37 GMT",
// "Sunday, 06-Nov-94 08:49:37 GMT" and their relatives. Fields are not range
// checked (day 32 of January is 1 February); the zone is ignored and the time
// taken as UTC. None when a field does not read or the date lies before 1970; a
// date past the end of Time saturates at Time::max().
std::optional<Time> parse_expires(std::string_view text);

}  // namespace tavelin::cookies
