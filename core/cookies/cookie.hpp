#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

#include "core/cookies/url.hpp"

namespace tavelin::cookies {

// An expiry time: whole seconds since 1970-01-01T00:00:00 UTC in a signed 64-bit
// count. Far-future dates (year 9999 and beyond) fit, which a nanosecond
// system_clock time does not, so never convert one to system_clock::time_point;
// times beyond the count saturate at Time::max().
using Time = std::chrono::sys_seconds;

// The caller's wall-clock "now"; the core reads no clock of its own.
using Now = std::chrono::system_clock::time_point;

// `now` in whole seconds (rounded down). Comparing it with whole-second expiry
// times gives the same answers as comparing the exact instant.
inline Time to_time(Now now) noexcept {
    return std::chrono::floor<std::chrono::seconds>(now);
}

struct Cookie {
    std::string name;             // trimmed
    std::string value;            // trimmed, outer double quotes removed
    std::string domain;           // lower case; the request host for a host-only cookie
    std::string path;             // begins with "/"
    std::optional<Time> expires;  // none: lives as long as the jar
    bool host_only = true;        // false once a Domain attribute was accepted
    bool secure = false;
    bool http_only = false;  // kept and shown; plays no part in matching

    // Whether the cookie goes with a request to `url` at `now`. A cookie whose
    // expiry equals now is expired. The port plays no part.
    bool matches(const CookieUrl& url, Now now) const;

    friend bool operator==(const Cookie&, const Cookie&) = default;
};

// `host` equals `domain`, or ends with "." followed by `domain`.
bool domain_matches(std::string_view host, std::string_view domain) noexcept;

// Path-match: equal, or `path` continues `cookie_path` at a "/" boundary
// (so /docs matches /docs/x but not /docsx).
bool path_matches(std::string_view path, std::string_view cookie_path) noexcept;

}  // namespace tavelin::cookies
