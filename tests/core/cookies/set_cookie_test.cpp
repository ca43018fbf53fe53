/*
 * Checks how a Set-Cookie header becomes a Cookie, and how the date in its Expires attribute is
 * read. parse_set_cookie takes the header, the split URL that supplies the default domain and
 * path, and the current time from which Max-Age counts. An attribute that cannot be read is
 * skipped and the cookie kept; a missing name, a missing "=" or a Domain that does not cover the
 * host rejects the whole header. parse_expires is also called directly, to cover the date forms
 * apart from the rest of the header.
 */
#include "core/cookies/set_cookie.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

#include "tests/core/cookies/test_support.hpp"

namespace tavelin::cookies {
namespace {

using namespace test;
using std::chrono::year;

const CookieUrl kShop{"http", "www.example.com", "/shop/cart/items"};

// What a header without Domain or Path yields for kShop: the exact host, host-only, and the
// default path.
Cookie host_cookie(std::string name, std::string value, std::string path = "/shop/cart") {
    return Cookie{std::move(name), std::move(value), "www.example.com", std::move(path)};
}

// Works on its own copy. The Domain cases pass false, since naming a domain opens the cookie to
// subdomains even when it equals the host.
Cookie with(Cookie c, std::string domain, bool host_only) {
    c.domain = std::move(domain);
    c.host_only = host_only;
    return c;
}

// Attribute names are read without regard to case, and blanks around names and values are dropped.
TEST(CookieParseSetCookie, NameValueAndAttributes) {
    Cookie secure = host_cookie("s", "1");
    secure.secure = true;
    Cookie http_only = host_cookie("h", "1");
    http_only.http_only = true;
    Cookie both = host_cookie("b", "1");
    both.secure = both.http_only = true;

    struct Case {
        std::string_view header;
        // Nullopt means that the header is rejected and no cookie results.
        std::optional<Cookie> expected;
    };
    const Case cases[] = {
        {"sid=abc", host_cookie("sid", "abc")},
        {"  sid \t=  abc  ", host_cookie("sid", "abc")},
        {"sid=\"abc\"", host_cookie("sid", "abc")},
        // Every quote at either end goes; inner ones stay.
        {"sid=\"\"a\"b\"", host_cookie("sid", "a\"b")},
        {"sid=\"", host_cookie("sid", "")},
        {"sid=", host_cookie("sid", "")},
        {"a=b=c", host_cookie("a", "b=c")},
        // No name, no "=": the header is ignored.
        {"sid", std::nullopt},
        {"=abc", std::nullopt},
        {"  =abc; Path=/", std::nullopt},
        {"", std::nullopt},
        {"; sid=abc", std::nullopt},
        // Path: only values that begin with "/" count; the last valid one wins.
        {"p=1; Path=/docs", host_cookie("p", "1", "/docs")},
        {"p=1; PATH = /docs ", host_cookie("p", "1", "/docs")},
        {"p=1; Path=docs", host_cookie("p", "1")},
        {"p=1; Path=", host_cookie("p", "1")},
        {"p=1; Path", host_cookie("p", "1")},
        {"p=1; Path=/a; Path=/b", host_cookie("p", "1", "/b")},
        {"p=1; Path=/a; Path=b", host_cookie("p", "1", "/a")},
        // Domain: dots stripped, folded, must domain-match the host.
        {"d=1; Domain=.EXAMPLE.Com", with(host_cookie("d", "1"), "example.com", false)},
        {"d=1; domain=...example.com", with(host_cookie("d", "1"), "example.com", false)},
        {"d=1; Domain=www.example.com", with(host_cookie("d", "1"), "www.example.com", false)},
        {"d=1; Domain=", host_cookie("d", "1")},
        // A bare dot names no domain: the cookie stays host-only.
        {"d=1; Domain=.", host_cookie("d", "1")},
        {"d=1; Domain=other.com", std::nullopt},
        {"d=1; Domain=ww.example.com", std::nullopt},
        {"d=1; Domain=shop.www.example.com", std::nullopt},
        {"d=1; Domain=example.com.", std::nullopt},
        {"d=1; Domain=example.com; Domain=other.com", std::nullopt},
        {"d=1; Domain=other.com; Domain=example.com", std::nullopt},
        {"d=1; Domain=example.com; Domain=www.example.com",
         with(host_cookie("d", "1"), "www.example.com", false)},
        // Flags hold whatever their value says.
        {"s=1; Secure", secure},
        {"s=1; secure=no", secure},
        {"h=1; HTTPONLY", http_only},
        {"b=1; httponly=false;SECURE", both},
        // Unknown, empty and nameless attributes are skipped.
        {"sid=abc; SameSite=Strict; ; =x; Priority", host_cookie("sid", "abc")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.header);
        EXPECT_EQ(parse_set_cookie(c.header, kShop, kNow), c.expected);
    }
}

// The default path is the request path up to, but not including, its last slash: /shop/cart/items
// and /shop/cart/ both give /shop/cart. It is "/" when the last slash is the first character or
// the path does not begin with one.
TEST(CookieParseSetCookie, DefaultPathFromTheRequestPath) {
    struct Case {
        std::string_view request_path;
        std::string_view path;
    };
    const Case cases[] = {
        {"/shop/cart/items", "/shop/cart"},
        {"/shop/cart/", "/shop/cart"},
        {"/items", "/"},
        {"/", "/"},
        {"", "/"},
        {"items", "/"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.request_path);
        const CookieUrl url{"http", "h", std::string(c.request_path)};
        const auto cookie = parse_set_cookie("a=1", url, kNow);
        ASSERT_TRUE(cookie);
        EXPECT_EQ(cookie->path, c.path);
    }
}

TEST(CookieParseSetCookie, MaxAgeAndExpires) {
    const Time y2021 = at(year{2021} / 6 / 9, 10h + 18min + 14s);
    // Counted from the whole second: kNow is 12:00:00.5, and a Max-Age of 60 gives 12:01:00.
    const std::optional<Time> in_60s = kNowSeconds + 60s;
    // Any Max-Age of zero or less maps here, however negative, so no subtraction from the current
    // time can overflow.
    const std::optional<Time> epoch = Time{};
    // A session cookie, with no expiry of its own.
    constexpr std::optional<Time> none;

    struct Case {
        std::string_view attributes;
        std::optional<Time> expires;
    };
    // The limits follow a signed 64-bit count. 9223372036854775808 is one too many and does not
    // read, so no expiry is set. 9223372036854775000 reads, but it is only 807 below the maximum,
    // so adding the current time would overflow and the result is held at Time::max(). Among
    // repeated attributes the last readable one wins.
    const Case cases[] = {
        {"", none},
        {"; Max-Age=60", in_60s},
        {"; max-age=+60", in_60s},
        {"; Max-Age=0", epoch},
        {"; Max-Age=-5", epoch},
        {"; Max-Age=-0", epoch},
        {"; Max-Age=-9223372036854775808", epoch},
        // Max-Age wins over Expires in either order.
        {"; Max-Age=60; Expires=Thu, 01 Jan 1990 00:00:00 GMT", in_60s},
        {"; Expires=Thu, 01 Jan 1990 00:00:00 GMT; Max-Age=60", in_60s},
        {"; Expires=Wed, 09 Jun 2021 10:18:14 GMT; Max-Age=0", epoch},
        // A Max-Age that does not read is no Max-Age.
        {"; Max-Age=abc; Expires=Wed, 09 Jun 2021 10:18:14 GMT", y2021},
        {"; Max-Age=; Expires=Wed, 09 Jun 2021 10:18:14 GMT", y2021},
        {"; Max-Age=1.5", none},
        {"; Max-Age=60s", none},
        {"; Max-Age=+", none},
        {"; Max-Age=+-5", none},
        {"; Max-Age= 1 2", none},
        {"; Max-Age=9223372036854775808", none},
        {"; Max-Age=60; Max-Age=0", epoch},
        {"; Max-Age=60; Max-Age=x", in_60s},
        {"; Expires=Wed, 09 Jun 2021 10:18:14 GMT", y2021},
        {"; Expires=Wed, 09 Jun 2021 10:18:14 GMT; Expires=garbage", y2021},
        {"; Expires=garbage", none},
        // Before 1970 the date does not read; the cookie lives for the session.
        {"; Expires=Mon, 01 Jan 1900 00:00:00 GMT", none},
        // Far future saturates instead of wrapping into the past.
        {"; Max-Age=9223372036854775807", Time::max()},
        {"; Max-Age=9223372036854775000", Time::max()},
        {"; Expires=Fri, 31 Dec 9999 23:59:59 GMT", at(year{9999} / 12 / 31, 23h + 59min + 59s)},
    };
    for (const Case& c : cases) {
        const std::string header = "sid=1" + std::string(c.attributes);
        SCOPED_TRACE(header);
        const auto cookie = parse_set_cookie(header, kShop, kNow);
        // An unreadable age or date costs only that attribute, so every row must still yield a
        // cookie.
        ASSERT_TRUE(cookie);
        EXPECT_EQ(cookie->expires, c.expires);
    }
}

// The reader skips an optional weekday up to the comma, then takes day, month name, year and time;
// whatever follows the time, such as a zone offset, has no effect on the result.
TEST(CookieParseExpires, DateForms) {
    const std::optional<Time> rfc = at(year{1994} / 11 / 6, 8h + 49min + 37s);
    constexpr std::optional<Time> none;
    const Time max = Time::max();

    struct Case {
        std::string_view text;
        std::optional<Time> expected;
    };
    // Two-digit years from 70 to 99 fall in the 1900s and 00 to 69 in the 2000s. Fields carry
    // over: 25:61:70 adds up to 26:02:10, which is 02:02:10 on the next day. The first second of
    // year 292277026596 lies 29259007 seconds below the 64-bit maximum, less than a year, so the
    // following January saturates. That year is outside the range of std::chrono::year, hence the
    // plain count of seconds.
    const Case cases[] = {
        {"Sun, 06 Nov 1994 08:49:37 GMT", rfc},
        {"Sunday, 06-Nov-94 08:49:37 GMT", rfc},
        {"Sun, 06-Nov-1994 08:49:37 GMT", rfc},
        {"Sun, 06 November 1994 08:49:37 GMT", rfc},
        {"Sun, 6 NOV 1994 8:49:37", rfc},
        {"06 Nov 1994 08:49:37 GMT", rfc},
        {"  Sun,\t06  Nov 1994 08:49:37 +0200 and more", rfc},
        {"Sun, +06 Nov +1994 08:49:37 GMT", rfc},
        // Empty and unreadable time pieces are skipped; three numbers must remain.
        {"Sun, 06 Nov 1994 08::49:37", rfc},
        {"Sun, 06 Nov 1994 08:x:49:37", rfc},
        {"Sun, 06 Nov 1994 08:49", none},
        {"Sun, 06 Nov 1994 08:49:37:00", none},
        // Without a comma the weekday is read as the day, and fails.
        {"Sun 06 Nov 1994 08:49:37 GMT", none},
        {"Sun Nov  6 08:49:37 1994", none},
        {"Sun, 06 No 1994 08:49:37 GMT", none},
        {"Sun, 06 Xov 1994 08:49:37 GMT", none},
        {"Sun, 06 Nov 1994", none},
        {"Sun, 06 Nov", none},
        {"Sun,", none},
        {"", none},
        {"Sun, 06.5 Nov 1994 08:49:37 GMT", none},
        // Two-digit years.
        {"01 Jan 70 00:00:00", Time{}},
        {"01 Jan 99 00:00:00", at(year{1999} / 1 / 1)},
        {"01 Jan 00 00:00:00", at(year{2000} / 1 / 1)},
        {"01 Jan 69 00:00:00", at(year{2069} / 1 / 1)},
        {"01 Jan 100 00:00:00", none},
        {"31 Dec 1969 23:59:59", none},
        // Fields are not range checked: they add up.
        {"32 Jan 2021 00:00:00", at(year{2021} / 2 / 1)},
        {"0 Mar 2024 00:00:00", at(year{2024} / 2 / 29)},
        {"29 Feb 2023 00:00:00", at(year{2023} / 3 / 1)},
        {"01 Jan 2021 25:61:70", at(year{2021} / 1 / 2, 2h + 2min + 10s)},
        // Beyond the 64-bit seconds count: the latest time, never a wrapped one.
        {"31 Dec 9999 23:59:59", at(year{9999} / 12 / 31, 23h + 59min + 59s)},
        {"01 Jan 292277026596 00:00:00", Time{9223372036825516800s}},
        {"01 Jan 292277026597 00:00:00", max},
        {"01 Jan 9223372036854775807 00:00:00", max},
        {"9223372036854775807 Dec 9223372036854775807 9223372036854775807:9223372036854775807:0", max},
        {"01 Jan 2021 9223372036854775807:00:00", max},
        {"01 Jan 9223372036854775808 00:00:00", none},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(parse_expires(c.text), c.expected);
    }
}

}  // namespace
}  // namespace tavelin::cookies
