/*
 * Checks how split_url cuts a URL down to the scheme, host and path that cookie matching works on,
 * with scheme and host in lower case and the path left as written.
 */
#include "core/cookies/url.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string_view>

#include "tests/core/cookies/test_support.hpp"

namespace tavelin::cookies {
namespace {

TEST(CookieSplitUrl, Pieces) {
    struct Case {
        std::string_view url;
        std::optional<CookieUrl> expected;
    };
    const Case cases[] = {
        {"HTTPS://Example.COM/Shop/Cart?x=1#top", CookieUrl{"https", "example.com", "/Shop/Cart"}},
        {"http://example.com", CookieUrl{"http", "example.com", "/"}},
        {"http://example.com?a=/b", CookieUrl{"http", "example.com", "/"}},
        {"http://example.com#/b", CookieUrl{"http", "example.com", "/"}},
        {"http://example.com/a#b?c", CookieUrl{"http", "example.com", "/a"}},
        // The path is not decoded or folded.
        {"http://h/%41b/C", CookieUrl{"http", "h", "/%41b/C"}},
        // The port goes; the user information ends at the last "@".
        {"http://Host.test:8080/p", CookieUrl{"http", "host.test", "/p"}},
        {"http://user:p@ss@host.test:1/p", CookieUrl{"http", "host.test", "/p"}},
        {"http://user@/p", CookieUrl{"http", "", "/p"}},
        // IPv6 literals lose their brackets and keep their colons.
        {"http://[::1]:8080/x", CookieUrl{"http", "::1", "/x"}},
        {"http://u@[FE80::1]/", CookieUrl{"http", "fe80::1", "/"}},
        {"http://[[::1]/x", CookieUrl{"http", "::1", "/x"}},
        {"http://[::1", CookieUrl{"http", "::1", "/"}},
        {"http://", CookieUrl{"http", "", "/"}},
        {"ws://h:1", CookieUrl{"ws", "h", "/"}},
        // Only the first "://" counts.
        {"http://h/r?to=https://other/x", CookieUrl{"http", "h", "/r"}},
        {"example.com/path", std::nullopt},
        {"mailto:a@b", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        EXPECT_EQ(split_url(c.url), c.expected);
    }
}

}  // namespace
}  // namespace tavelin::cookies
