/*
 * Turns a Set-Cookie header value into a Cookie, and an Expires text into whole seconds.
 * parse_set_cookie fills in defaults from the request URL first, then lets the attributes
 * overwrite them from left to right. Both lifetimes are gathered separately and settled after the
 * last attribute. Date sums are made in 128 bits and narrowed to Time only at the end.
 */
#include "core/cookies/set_cookie.hpp"

#include <array>
#include <charconv>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "core/text/ascii.hpp"
#include "core/text/whitespace.hpp"

namespace tavelin::cookies {
namespace {

// Date fields are unchecked 64-bit numbers, so the seconds they add up to can
// pass 2^63 by many orders; 128 bits hold every sum exactly, which keeps the sign
// test and the saturation honest.
__extension__ typedef __int128 Wide;

constexpr std::int64_t kMaxSeconds = std::numeric_limits<std::int64_t>::max();

// An optional "+" or "-", then one or more ASCII digits and nothing else, within
// the signed 64-bit range.
std::optional<std::int64_t> read_integer(std::string_view text) {
    std::string_view digits = text;
    if (digits.starts_with('+')) {
        digits.remove_prefix(1);
        text = digits;  // from_chars takes no "+"
    } else if (digits.starts_with('-')) {
        digits.remove_prefix(1);
    }
    if (digits.empty()) return std::nullopt;
    // This check also refuses "+-5", which from_chars would read as -5 once the plus is gone.
    for (char c : digits) {
        if (c < '0' || c > '9') return std::nullopt;
    }
    std::int64_t value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc{} || end != text.data() + text.size()) return std::nullopt;
    return value;
}

Time saturated(Wide seconds) {
    if (seconds > kMaxSeconds) return Time::max();
    if (seconds < std::numeric_limits<std::int64_t>::min()) return Time::min();
    return Time{std::chrono::seconds{static_cast<std::int64_t>(seconds)}};
}

// Days from 1970-01-01 to the first of `month` (1..12) of `year`, proleptic
// Gregorian, for any year.
Wide days_to_month_start(Wide year, unsigned month) {
    // Years are counted from March, so a leap day falls at the end of its year; January and
    // February belong to the year before.
    year -= month <= 2 ? 1 : 0;
    // Division truncates toward zero, so negative years are shifted to round down: year -1 gives
    // era -1 and year_of_era 399.
    const Wide era = (year >= 0 ? year : year - 399) / 400;
    const Wide year_of_era = year - era * 400;
    // Days from 1 March to the start of the month: March gives 0, April 31, January 306.
    const Wide day_of_year = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5;
    const Wide day_of_era = year_of_era * 365 + year_of_era / 4 - year_of_era / 100 + day_of_year;
    // For January 1970 this is 4 * 146097 + 135080 - 719468 = 0.
    return era * 146097 + day_of_era - 719468;
}

std::optional<unsigned> read_month(std::string_view token) {
    static constexpr std::array<std::string_view, 12> kMonths = {"jan", "feb", "mar", "apr", "may", "jun",
                                                                 "jul", "aug", "sep", "oct", "nov", "dec"};
    // Only the first three letters count, in any case, so "November" and "nov" both give 11.
    if (token.size() < 3) return std::nullopt;
    const std::string prefix = text::to_ascii_lower(token.substr(0, 3));
    for (unsigned i = 0; i < kMonths.size(); ++i) {
        if (prefix == kMonths[i]) return i + 1;
    }
    return std::nullopt;
}

// The RFC 6265 default path: the request path up to its last "/", or "/".
std::string default_path(std::string_view url_path) {
    const std::size_t last = url_path.rfind('/');
    // "/docs/a" gives "/docs", while "/docs" has its last slash at 0 and gives "/".
    if (last == std::string_view::npos || last == 0) return "/";
    return std::string(url_path.substr(0, last));
}

}  // namespace

std::optional<Time> parse_expires(std::string_view value) {
    std::string spaced(value);
    // Dashes become spaces so that "06-Nov-94" splits like "06 Nov 94". The tokens are views into
    // this copy, which must outlive them.
    for (char& c : spaced) {
        if (c == '-') c = ' ';
    }
    const std::vector<std::string_view> tokens = text::split_white_space(spaced);
    std::size_t next = 0;
    if (!tokens.empty() && tokens[0].ends_with(',')) next = 1;  // a weekday

    if (next >= tokens.size()) return std::nullopt;
    const std::optional<std::int64_t> day = read_integer(tokens[next++]);
    if (!day || next >= tokens.size()) return std::nullopt;
    const std::optional<unsigned> month = read_month(tokens[next++]);
    if (!month || next >= tokens.size()) return std::nullopt;
    std::optional<std::int64_t> year = read_integer(tokens[next++]);
    if (!year || next >= tokens.size()) return std::nullopt;
    // Two-digit years: 69 becomes 2069 and 94 becomes 1994; a year of 100 or more stays as it is.
    if (*year >= 0 && *year <= 69) *year += 2000;
    if (*year >= 70 && *year <= 99) *year += 1900;

    std::vector<std::int64_t> clock;
    std::string_view time = tokens[next];
    // The body runs once more after the last colon, so "08:49:37" yields three numbers; "08:49"
    // yields two and is no date.
    for (;;) {
        const std::size_t colon = time.find(':');
        if (const auto n = read_integer(time.substr(0, colon))) clock.push_back(*n);
        if (colon == std::string_view::npos) break;
        time.remove_prefix(colon + 1);
    }
    if (clock.size() != 3) return std::nullopt;

    // Day 1 adds nothing, hence the - 1. For 6 November 1994, 9070 + 6 - 1 = 9075 days, and
    // 08:49:37 adds 31777 seconds, giving 784111777.
    const Wide days = days_to_month_start(*year, *month) + *day - 1;
    const Wide seconds = days * 86400 + Wide{clock[0]} * 3600 + Wide{clock[1]} * 60 + clock[2];
    // Before 1970 reads as no date at all, so the cookie lives for the session.
    if (seconds < 0) return std::nullopt;
    return saturated(seconds);
}

std::optional<Cookie> parse_set_cookie(std::string_view header_value, const CookieUrl& url, Now now) {
    std::vector<std::string_view> pieces;
    for (std::size_t start = 0;;) {
        const std::size_t end = header_value.find(';', start);
        // Without a further semicolon end is npos, and substr cuts the oversized length to the
        // rest. At least one piece is pushed even for an empty header, so pieces[0] exists.
        pieces.push_back(header_value.substr(start, end - start));
        if (end == std::string_view::npos) break;
        start = end + 1;
    }

    const std::size_t eq = pieces[0].find('=');
    if (eq == std::string_view::npos) return std::nullopt;
    Cookie cookie;
    cookie.name = text::trim(pieces[0].substr(0, eq));
    if (cookie.name.empty()) return std::nullopt;
    // Trimming comes first so that the quotes are outermost when they are stripped.
    cookie.value = text::strip_quotes(text::trim(pieces[0].substr(eq + 1)));
    cookie.domain = url.host;
    cookie.path = default_path(url.path);

    std::optional<Time> max_age;
    std::optional<Time> expires;
    for (std::size_t i = 1; i < pieces.size(); ++i) {
        const std::string_view piece = pieces[i];
        const std::size_t sep = piece.find('=');
        const std::string name = text::to_ascii_lower(text::trim(piece.substr(0, sep)));
        const std::string_view value =
            sep == std::string_view::npos ? std::string_view{} : text::trim(piece.substr(sep + 1));
        if (name.empty()) continue;

        if (name == "path") {
            // A value without a leading slash leaves the path as it was: the default, or that of
            // an earlier Path attribute.
            if (value.starts_with('/')) cookie.path = value;
        } else if (name == "domain") {
            std::string_view bare = value;
            while (bare.starts_with('.')) bare.remove_prefix(1);
            // "Domain=." names no domain: as good as an empty value. Taken
            // literally it would be an empty domain, which every dotted host
            // ending in "." would domain-match.
            if (bare.empty()) continue;
            std::string domain = text::to_ascii_lower(bare);
            // A host may name itself or a parent: a.example.com may set example.com, but not
            // b.example.com. A mismatch discards the whole cookie, not just the attribute.
            if (!domain_matches(url.host, domain)) return std::nullopt;
            cookie.domain = std::move(domain);
            cookie.host_only = false;
        } else if (name == "secure") {
            cookie.secure = true;
        } else if (name == "httponly") {
            cookie.http_only = true;
        } else if (name == "max-age") {
            const std::optional<std::int64_t> seconds = read_integer(value);
            if (!seconds) continue;
            if (*seconds <= 0) {
                // With this expiry, store removes the namesakes and keeps nothing.
                max_age = Time{};  // the epoch: always past
            } else {
                // Adding in 128 bits means a huge Max-Age saturates instead of overflowing.
                max_age = saturated(Wide{to_time(now).time_since_epoch().count()} + *seconds);
            }
        } else if (name == "expires") {
            if (const std::optional<Time> at = parse_expires(value)) expires = at;
        }
    }
    // An unreadable Max-Age leaves max_age empty, so Expires still counts; with neither, the
    // cookie has no expiry.
    cookie.expires = max_age ? max_age : expires;
    return cookie;
}

}  // namespace tavelin::cookies
