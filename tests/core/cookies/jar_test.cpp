/*
 * Checks how a CookieJar stores, replaces, deletes, orders and hands out cookies, both one at a
 * time and through whole HTTP requests and responses. Cookies enter a jar through store, or
 * through store_response, which reads them from Set-Cookie headers; they come back through
 * cookies(), header_for and add_to_request. The current time is an argument, so expiry results do
 * not hang on the wall clock. Tests share no jar, but inside a test later steps build on what
 * earlier ones left, so their order matters.
 */
#include "core/cookies/jar.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/cookies/set_cookie.hpp"
#include "tests/core/cookies/test_support.hpp"

namespace tavelin::cookies {
namespace {

using namespace test;

// The parameters run name, domain, path, value, while the aggregate takes name, value, domain,
// path. Members not listed keep their defaults: host-only, not secure, no expiry.
Cookie cookie(std::string name, std::string domain, std::string path, std::string value = "v") {
    return Cookie{std::move(name), std::move(value), std::move(domain), std::move(path)};
}

// Keeps the jar's own order and repeats, so one comparison checks both which cookies are held and
// where they stand.
std::vector<std::string> names(const CookieJar& jar) {
    std::vector<std::string> out;
    for (const Cookie& c : jar.cookies()) out.push_back(c.name);
    return out;
}

// Runs each URL through split_url, as matches takes the split pieces rather than text. The cookies
// differ from the plain host-only one in one property each, so a failing row points at one rule.
TEST(CookieMatches, DomainPathSchemeAndExpiry) {
    Cookie host_only = cookie("c", "example.com", "/");
    Cookie domain = cookie("c", "example.com", "/");
    domain.host_only = false;
    Cookie secure = cookie("c", "example.com", "/");
    secure.secure = true;
    const Cookie docs = cookie("c", "example.com", "/docs");
    const Cookie docs_slash = cookie("c", "example.com", "/docs/");
    Cookie at_now = cookie("c", "example.com", "/");
    at_now.expires = kNowSeconds;
    Cookie next_second = cookie("c", "example.com", "/");
    // Half a second is left at kNow, so the cookie is still live.
    next_second.expires = kNowSeconds + 1s;
    Cookie latest = cookie("c", "example.com", "/");
    // The latest time in seconds does not fit 64 bits once scaled to milliseconds. A comparison
    // that widens the expiry to the resolution of now could overflow and take this cookie for
    // expired.
    latest.expires = Time::max();
    // An address is never a subdomain of a shorter "domain" of its digits.
    Cookie ip_tail = cookie("c", "0.0.1", "/");
    ip_tail.host_only = false;

    struct Case {
        const Cookie& cookie;
        std::string_view url;
        bool sent;
    };
    // A domain suffix counts only after a dot: a.b.example.com passes, badexample.com does not. A
    // path prefix counts only when it ends at a slash: /docs covers /docs/x but not /docsx, while
    // /docs/ is longer than /docs and so does not cover it.
    const Case cases[] = {
        {host_only, "http://example.com/", true},
        {host_only, "http://EXAMPLE.com:8080/x", true},
        {host_only, "http://www.example.com/", false},
        {domain, "http://example.com/", true},
        {domain, "http://a.b.example.com/", true},
        {domain, "http://badexample.com/", false},
        {domain, "http://example.com.evil.test/", false},
        {domain, "http://com/", false},
        {ip_tail, "http://20.0.0.1/", false},
        {ip_tail, "http://0.0.1/", true},
        // Secure goes over https only; the scheme matters for nothing else.
        {secure, "http://example.com/", false},
        {secure, "HTTPS://example.com/", true},
        {secure, "wss://example.com/", false},
        {host_only, "ftp://example.com/", true},
        // Path-match.
        {docs, "http://example.com/docs", true},
        {docs, "http://example.com/docs/", true},
        {docs, "http://example.com/docs/x?y", true},
        {docs, "http://example.com/docsx", false},
        {docs, "http://example.com/Docs", false},
        {docs, "http://example.com/doc", false},
        {docs, "http://example.com/", false},
        {docs_slash, "http://example.com/docs", false},
        {docs_slash, "http://example.com/docs/x", true},
        // Expiry: "now" is half a second past kNowSeconds, so an expiry at that
        // second has passed.
        {at_now, "http://example.com/", false},
        {next_second, "http://example.com/", true},
        {latest, "http://example.com/", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.cookie) + " to " + std::string(c.url));
        const auto url = split_url(c.url);
        // Stops the test here, since the next line dereferences the optional.
        ASSERT_TRUE(url);
        EXPECT_EQ(c.cookie.matches(*url, kNow), c.sent);
    }
}

// A cookie's identity is its name, domain and path together, with the name compared
// case-sensitively; the value plays no part.
TEST(CookieJar, StoreReplacesAndAppends) {
    CookieJar jar;
    jar.store(cookie("a", "h", "/", "1"), kNow);
    jar.store(cookie("b", "h", "/"), kNow);
    jar.store(cookie("a", "h", "/x"), kNow);
    jar.store(cookie("a", "other", "/"), kNow);
    jar.store(cookie("A", "h", "/"), kNow);
    // Each of the five differs from the others in name, domain or path, so nothing has been
    // replaced yet.
    EXPECT_EQ(names(jar), (std::vector<std::string>{"a", "b", "a", "a", "A"}));

    // Same name, domain and path: the old one goes, the new one lands at the end.
    jar.store(cookie("a", "h", "/", "2"), kNow);
    // Five and not six, because the old cookie was dropped. The check is fatal, as front() and
    // back() below need a filled list.
    ASSERT_EQ(jar.cookies().size(), 5U);
    EXPECT_EQ(jar.cookies().back(), cookie("a", "h", "/", "2"));
    // The old "a" stood first; "b" moves up because replacing erases and appends instead of
    // overwriting in place.
    EXPECT_EQ(jar.cookies().front(), cookie("b", "h", "/"));
}

// Storing an expired cookie is how a deletion is expressed: it removes the cookie with the same
// identity and is not added itself.
TEST(CookieJar, ExpiredCookieOnlyDeletesItsNamesakes) {
    CookieJar jar;
    jar.store(cookie("a", "h", "/"), kNow);
    jar.store(cookie("a", "h", "/p"), kNow);

    Cookie gone = cookie("a", "h", "/");
    gone.expires = kNowSeconds;  // at or before now counts as expired
    jar.store(gone, kNow);
    // Only the cookie at "/" is gone. The one at "/p" shares name and domain, but its path makes
    // it a different cookie.
    EXPECT_EQ(jar.cookies(), (std::vector<Cookie>{cookie("a", "h", "/p")}));

    Cookie past = cookie("a", "h", "/p");
    // The epoch, long past, is also the expiry that parse_set_cookie gives for a Max-Age of zero
    // or less.
    past.expires = Time{};
    jar.store(past, kNow);
    EXPECT_TRUE(jar.cookies().empty());
}

// Expiry is judged when a header is built, against the time passed in; a stored cookie is not
// purged when its time runs out.
TEST(CookieJar, ExpiredCookiesStayListedButAreNotSent) {
    CookieJar jar;
    Cookie brief = cookie("brief", "h", "/");
    brief.expires = kNowSeconds + 60s;
    jar.store(brief, kNow);
    jar.store(cookie("session", "h", "/"), kNow);

    EXPECT_EQ(jar.header_for("http://h/", kNow), "brief=v; session=v");
    // Two minutes on is past the 60 seconds that "brief" was given.
    const Now later = kNow + 2min;
    EXPECT_EQ(jar.header_for("http://h/", later), "session=v");
    // Building the header left the expired cookie in the list.
    EXPECT_EQ(jar.cookies().size(), 2U);
}

// Cookies with longer paths come first in the header, whatever order they were stored in.
TEST(CookieJar, HeaderOrder) {
    CookieJar jar;
    jar.store(cookie("root", "h", "/"), kNow);
    jar.store(cookie("ab", "h", "/a/b"), kNow);
    jar.store(cookie("a", "h", "/a"), kNow);
    jar.store(cookie("x", "h", "/x"), kNow);  // same length as /a, but not sent to /a/b/c
    // Stored as root, ab, a, but sent by path length: "/a/b" has 4 characters, "/a" has 2 and "/"
    // has 1.
    EXPECT_EQ(jar.header_for("http://h/a/b/c", kNow), "ab=v; a=v; root=v");

    // Equal path lengths keep store order; storing again moves a cookie behind.
    jar.store(cookie("first", "h", "/a"), kNow);
    // The cookie "ab" is absent because its path /a/b is longer than the requested /a.
    EXPECT_EQ(jar.header_for("http://h/a", kNow), "a=v; first=v; root=v");
    jar.store(cookie("a", "h", "/a", "new"), kNow);
    // Replacing "a" put it at the end of the list, so "first" is now the older of the two with
    // path /a.
    EXPECT_EQ(jar.header_for("http://h/a", kNow), "first=v; a=new; root=v");

    // No cookie to send gives nullopt, not an empty string, so a caller can leave the header out
    // altogether. The same answer covers a URL without "://" and an empty jar.
    EXPECT_EQ(jar.header_for("http://other/a", kNow), std::nullopt);
    EXPECT_EQ(jar.header_for("h/a", kNow), std::nullopt);
    EXPECT_EQ(CookieJar{}.header_for("http://h/", kNow), std::nullopt);
}

// Cookies are removed by zero-based position in cookies(), and a position beyond the end is
// ignored.
TEST(CookieJar, RemoveAndClear) {
    CookieJar jar;
    for (const char* name : {"a", "b", "c"}) jar.store(cookie(name, "h", "/"), kNow);

    // With three cookies held, 3 is the first position out of range.
    jar.remove(3);
    // The largest std::size_t: a bounds check that adds one to the index would wrap to 0 and let
    // it through.
    jar.remove(static_cast<std::size_t>(-1));
    EXPECT_EQ(names(jar), (std::vector<std::string>{"a", "b", "c"}));
    // Takes out "b" and closes the gap, so "c" moves from position 2 to 1.
    jar.remove(1);
    EXPECT_EQ(names(jar), (std::vector<std::string>{"a", "c"}));
    jar.clear();
    EXPECT_TRUE(jar.cookies().empty());
}

// Sets just the directive that switches the jar off. The URL and headers reach the jar by other
// arguments, so the rest of the request stays at its defaults.
httpfile::Request request_with(bool no_cookie_jar) {
    httpfile::Request request;
    request.directives.no_cookie_jar = no_cookie_jar;
    return request;
}

// Checks the Cookie header that add_to_request puts on a prepared request, and that the headers
// already there keep their order and spelling.
TEST(CookieJar, AddToRequest) {
    CookieJar jar;
    jar.store(cookie("sid", "h", "/"), kNow);
    const std::vector<http::HeaderPair> base = {{"Accept", "*/*"}};

    struct Case {
        std::string_view name;
        bool no_cookie_jar;
        std::string url;
        std::vector<http::HeaderPair> headers;
        std::vector<http::HeaderPair> expected;
    };
    // A Cookie header of the request's own is found whatever its case: "cOOKIE" is enough to keep
    // sid=v out. Where nothing is added, the expected list equals the input, so an empty Cookie
    // header would fail too.
    const Case cases[] = {
        {"added last", false, "http://h:8080/x", base, {{"Accept", "*/*"}, {"Cookie", "sid=v"}}},
        {"own header kept, never merged",
         false,
         "http://h/",
         {{"cOOKIE", "mine=1"}, {"Accept", "*/*"}},
         {{"cOOKIE", "mine=1"}, {"Accept", "*/*"}}},
        {"directive", true, "http://h/", base, base},
        {"nothing matches", false, "http://other/", base, base},
        {"not a URL", false, "h/", base, base},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        http::TransportRequest prepared{"GET", c.url, c.headers, {}, {}};
        // Taken before the call to show that adding cookies to a request leaves the jar as it was.
        const CookieJar before = jar;
        jar.add_to_request(request_with(c.no_cookie_jar), prepared, kNow);
        EXPECT_EQ(prepared.headers, c.expected);
        EXPECT_EQ(jar, before);
    }
}

// Header names are matched without regard to case but in full, so Set-Cookie2 is not taken. One
// unusable header does not stop those after it.
TEST(CookieJar, StoreResponseTakesEverySetCookieInOrder) {
    const std::vector<http::HeaderPair> headers = {
        {"Set-Cookie", "a=1"},
        {"Content-Type", "text/plain"},
        {"set-cookie", "bad"},
        {"SET-COOKIE", "b=2; Path=/; Secure"},
        {"Set-Cookie", "evil=1; Domain=other.test"},
        {"Set-Cookie2", "c=3"},
        {"Set-Cookie", "a=3"},
    };
    CookieJar jar;
    jar.store_response("http://h:8080/app/page", request_with(false), headers, kNow);
    // a=1 is stored first, "bad" has no "=", b=2 is stored, evil=1 names a domain that host "h" is
    // not in, and a=3 replaces a=1 and lands behind b.
    EXPECT_EQ(names(jar), (std::vector<std::string>{"b", "a"}));
    // With no Path attribute the path comes from the URL: /app/page gives /app. The port is not
    // part of the domain.
    EXPECT_EQ(jar.cookies().back(), cookie("a", "h", "/app", "3"));

    // A Secure cookie set over http is kept, and sent over https only; every port
    // of the host gets the cookies.
    EXPECT_EQ(jar.header_for("http://h:9090/app/x", kNow), "a=3");
    // Here "a" leads although "b" is earlier in the jar, because /app is longer than /.
    EXPECT_EQ(jar.header_for("https://h/app/x", kNow), "a=3; b=2");

    // Two separate reasons to store nothing: the directive with a good URL, then a URL that cannot
    // be split without the directive.
    CookieJar skipped;
    skipped.store_response("http://h/", request_with(true), headers, kNow);
    skipped.store_response("h/", request_with(false), headers, kNow);
    EXPECT_TRUE(skipped.cookies().empty());
}

// A server deletes a cookie by sending it again already expired. No path is given either time, so
// both headers get the default "/" and name the same cookie.
TEST(CookieJar, DeletionThroughAResponse) {
    CookieJar jar;
    jar.store_response("http://h/", request_with(false), std::vector<http::HeaderPair>{{"Set-Cookie", "a=1"}},
                       kNow);
    ASSERT_EQ(jar.cookies().size(), 1U);
    for (std::string_view deletion :
         {"a=; Max-Age=0", "a=; Max-Age=-1", "a=; Expires=Thu, 01 Jan 1970 00:00:00 GMT"}) {
        SCOPED_TRACE(deletion);
        // Each form of deletion starts from a jar that still holds the cookie.
        CookieJar copy = jar;
        copy.store_response("http://h/", request_with(false),
                            std::vector<http::HeaderPair>{{"Set-Cookie", std::string(deletion)}}, kNow);
        EXPECT_TRUE(copy.cookies().empty());
    }
}

// Expiry values too large for the seconds count must end up at the latest time; if they wrapped
// into the past, storing them would delete instead.
TEST(CookieJar, FarFutureCookiesLive) {
    CookieJar jar;
    jar.store_response("http://h/", request_with(false),
                       std::vector<http::HeaderPair>{
                           {"Set-Cookie", "a=1; Max-Age=9223372036854775807"},
                           {"Set-Cookie", "b=1; Expires=Fri, 31 Dec 9999 23:59:59 GMT"},
                           {"Set-Cookie", "c=1; Expires=Fri, 01 Jan 99999999999999 00:00:00 GMT"},
                       },
                       kNow);
    // All three have path "/", so they appear in the order they were stored.
    EXPECT_EQ(jar.header_for("http://h/", kNow), "a=1; b=1; c=1");
}

// The cookies of a redirected response belong to the host that answered.
TEST(CookieJar, RedirectedResponseFilesCookiesUnderTheFinalHost) {
    http::Response response;
    response.effective_url = "https://b.test/landing";
    response.headers = {
        {"Set-Cookie", "sid=from-b; Path=/"},
        // B may not plant a cookie for A.
        {"Set-Cookie", "planted=1; Domain=a.test; Path=/"},
    };

    CookieJar jar;
    jar.store_response(response, request_with(false), kNow);

    // The planted cookie is refused outright rather than refiled under b.test.
    EXPECT_EQ(jar.cookies(), (std::vector<Cookie>{cookie("sid", "b.test", "/", "from-b")}));
    EXPECT_EQ(jar.header_for("https://a.test/login", kNow), std::nullopt);
    EXPECT_EQ(jar.header_for("https://b.test/other", kNow), "sid=from-b");

    CookieJar skipped;
    skipped.store_response(response, request_with(true), kNow);
    EXPECT_TRUE(skipped.cookies().empty());
}

// The jar goes with the request wherever it adds its header, so that the requests after a
// redirect carry the cookies for their own URLs: never with the directive, nor beside a Cookie
// header of the request's own.
TEST(CookieJar, AddToRequestHandsTheJarToTheTransfer) {
    CookieJar jar;
    jar.store(cookie("sid", "h", "/"), kNow);
    // Matches none of the URLs below, so its presence in the handed list shows that the jar is
    // passed on unfiltered.
    jar.store(cookie("other", "other.test", "/"), kNow);

    struct Case {
        std::string_view name;
        bool no_cookie_jar;
        std::string url;
        std::vector<http::HeaderPair> headers;
        bool handed;
    };
    const Case cases[] = {
        {"a cookie matches", false, "http://h/", {}, true},
        // A redirect may still lead where one does, or set one on the way.
        {"nothing matches", false, "http://elsewhere.test/", {}, true},
        {"directive", true, "http://h/", {}, false},
        {"own header", false, "http://h/", {{"COOKIE", "mine=1"}}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        http::TransportRequest prepared{"GET", c.url, c.headers, {}, {}};
        jar.add_to_request(request_with(c.no_cookie_jar), prepared, kNow);
        if (c.handed) {
            // The whole list in jar order, not just what this URL would be sent.
            EXPECT_EQ(prepared.cookie_jar, jar.cookies());
        } else {
            // No jar at all, which is distinct from an empty one.
            EXPECT_EQ(prepared.cookie_jar, std::nullopt);
        }
    }
}

// Each response of a redirect chain files its cookies under the URL that answered it, in the
// order they arrived, so a later response replaces what an earlier one set and no host plants
// a cookie for another.
TEST(CookieJar, RedirectChainFilesEachResponseUnderTheUrlThatAnswered) {
    // Each redirect entry carries its own URL, status and headers; the final response uses
    // effective_url and headers.
    http::Response response;
    response.redirects = {
        {"http://a.test/account/login", 302, {{"Set-Cookie", "sid=1; Path=/"}, {"Set-Cookie", "step=login"}}},
        {"http://b.test/sso/hop", 303, {{"set-cookie", "b=1"}, {"Set-Cookie", "planted=1; Domain=a.test"}}},
    };
    response.effective_url = "http://a.test/home";
    response.headers = {{"Set-Cookie", "sid=2; Path=/"}};

    CookieJar jar;
    jar.store_response(response, request_with(false), kNow);
    // sid=1 is filed for a.test at "/", step at /account and b at /sso, while planted is refused.
    // Then sid=2 replaces sid=1 and so moves to the end.
    EXPECT_EQ(jar.cookies(),
              (std::vector<Cookie>{cookie("step", "a.test", "/account", "login"),
                                   cookie("b", "b.test", "/sso", "1"), cookie("sid", "a.test", "/", "2")}));
    EXPECT_EQ(jar.header_for("http://a.test/account/x", kNow), "step=login; sid=2");
    EXPECT_EQ(jar.header_for("http://a.test/", kNow), "sid=2");
    EXPECT_EQ(jar.header_for("http://b.test/sso/x", kNow), "b=1");

    // The directive covers the cookies of the redirects as well as those of the final response.
    CookieJar skipped;
    skipped.store_response(response, request_with(true), kNow);
    EXPECT_TRUE(skipped.cookies().empty());
}

}  // namespace
}  // namespace tavelin::cookies
