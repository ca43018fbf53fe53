/*
 * Tests how a request states its own authentication and how a folder's authentication reaches it.
 * A request is in one of three states, its own header, none, or inherited, and the state is not
 * stored but derived from its headers and the "auth-header" and "no-auth" directives. request_auth
 * reads it, set_request_auth and set_no_auth rewrite the request to express it, and
 * apply_folder_auth adds the folder's header when the state is inherited. Tables of requests
 * before and after check each step, and what was set is read back to show that both directions
 * agree.
 */
#include "core/folder/auth.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "tests/core/folder/test_support.hpp"
#include "tests/core/httpfile/test_support.hpp"

namespace tavelin::folder {
namespace {

using httpfile::Header;
using httpfile::NameValue;
using httpfile::Request;

// The last field of Header marks it as disabled: false here, true in off() below.
Header on(std::string name, std::string value) {
    return Header{std::move(name), std::move(value), false};
}
Header off(std::string name, std::string value) {
    return Header{std::move(name), std::move(value), true};
}

// URL and no_log are the same in every request built here, so comparing whole requests also shows
// that a rewrite left them alone.
Request request(std::vector<Header> headers, std::vector<NameValue> directives = {}) {
    Request r;
    r.url = "https://api.example/users";
    r.headers = std::move(headers);
    r.directives.other = std::move(directives);
    r.directives.no_log = true;  // something other than auth that must survive
    return r;
}

// Takes any header name; for names other than Authorization, a request needs an "auth-header"
// directive to express this state.
RequestAuth own(std::string name, std::string value) {
    return request_auth_state::Own{AuthHeader::new_(name, value)};
}
const RequestAuth kNoAuth = request_auth_state::NoAuth{};
const RequestAuth kInherit = request_auth_state::Inherit{};

TEST(RequestAuthOf, HeadersAndDirectives) {
    struct Case {
        std::string what;
        Request request;
        RequestAuth auth;
    };
    // The cases fix an order of precedence. The first non-blank "auth-header" names a header, and
    // if that is present and enabled it wins; next comes the first enabled Authorization header,
    // then "no-auth", and otherwise the request inherits. Header names match in any case, and the
    // result takes the directive's spelling, so "x-api-key" is reported as "X-API-Key". Directive
    // names must match exactly.
    const Case cases[] = {
        {"nothing", request({}), kInherit},
        {"authorization", request({on("Accept", "*/*"), on("Authorization", "Bearer a")}),
         own("Authorization", "Bearer a")},
        {"any spelling", request({on("AUTHORIZATION", "x")}), own("Authorization", "x")},
        {"first enabled one",
         request({off("Authorization", "a"), on("authorization", "b"), on("Authorization", "c")}),
         own("Authorization", "b")},
        {"disabled only", request({off("Authorization", "a")}), kInherit},
        {"disabled and no-auth", request({off("Authorization", "a")}, {{"no-auth", ""}}), kNoAuth},
        {"no-auth with a value", request({}, {{"no-auth", "whatever"}}), kNoAuth},
        {"own header wins over no-auth", request({on("Authorization", "a")}, {{"no-auth", ""}}),
         own("Authorization", "a")},
        {"named header", request({on("x-api-key", "k")}, {{"auth-header", "X-API-Key"}}),
         own("X-API-Key", "k")},
        {"named header, trimmed", request({on("X-API-Key", "k")}, {{"auth-header", " X-API-Key\t"}}),
         own("X-API-Key", "k")},
        {"named header wins over authorization",
         request({on("Authorization", "a"), on("X-Key", "k")}, {{"auth-header", "X-Key"}}),
         own("X-Key", "k")},
        {"named header missing, authorization present",
         request({on("Authorization", "a")}, {{"auth-header", "X-API-Key"}}), own("Authorization", "a")},
        {"named header disabled", request({off("X-API-Key", "k")}, {{"auth-header", "X-API-Key"}}), kInherit},
        {"named header missing, no-auth", request({}, {{"auth-header", "X-API-Key"}, {"no-auth", ""}}),
         kNoAuth},
        {"a blank directive does not count",
         request({on("X-Key", "k")}, {{"auth-header", " "}, {"auth-header", "X-Key"}}), own("X-Key", "k")},
        {"only the first non-blank directive counts",
         request({on("X-B", "b")}, {{"auth-header", "X-A"}, {"auth-header", "X-B"}}), kInherit},
        {"an api-key header without the directive", request({on("X-API-Key", "k")}), kInherit},
        {"directive names are exact",
         request({on("X-Key", "k")}, {{"Auth-Header", "X-Key"}, {"No-Auth", ""}}), kInherit},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(request_auth(c.request), c.auth);
    }
}

TEST(RequestAuthSet, RewritesHeadersAndDirectives) {
    struct Case {
        std::string what;
        Request before;
        RequestAuth auth;
        Request after;
    };
    // Setting first clears the old state: Authorization headers and those named by the directive,
    // enabled or not, and all "auth-header" and "no-auth" directives. Then the new header and
    // directive are appended, so they come last, after "Accept" and "insecure" in the first case.
    // A header that no directive names, like X-Key beside a blank one, is ordinary and stays.
    const Case cases[] = {
        {"api key replaces authorization and no-auth",
         request({on("Authorization", "a"), on("Accept", "json")}, {{"no-auth", ""}, {"insecure", ""}}),
         own("X-API-Key", "k"),
         request({on("Accept", "json"), on("X-API-Key", "k")},
                 {{"insecure", ""}, {"auth-header", "X-API-Key"}})},
        {"inherit removes the own header in every spelling and both directives",
         request({on("x-key", "k"), off("X-Key", "old"), on("Accept", "json"), off("authorization", "a")},
                 {{"auth-header", "X-Key"}, {"keep", "1"}, {"no-auth", ""}, {"auth-header", "X-Other"}}),
         kInherit, request({on("Accept", "json")}, {{"keep", "1"}})},
        {"no-auth", request({on("Authorization", "a")}, {{"no-auth", "old"}}), kNoAuth,
         request({}, {{"no-auth", ""}})},
        {"authorization goes last, without a directive",
         request({on("Authorization", "a"), on("Accept", "json")}, {{"auth-header", "X-Key"}}),
         own("Authorization", "Bearer b"), request({on("Accept", "json"), on("Authorization", "Bearer b")})},
        {"an authorization name in another spelling needs no directive", request({}),
         own("authorization", "v"), request({on("authorization", "v")})},
        {"a blank directive names nothing to remove", request({on("X-Key", "k")}, {{"auth-header", "  "}}),
         kNoAuth, request({on("X-Key", "k")}, {{"no-auth", ""}})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // set_request_auth changes the request in place, so it works on a copy of the constant
        // case.
        Request r = c.before;
        set_request_auth(r, c.auth);
        EXPECT_EQ(r, c.after);
        // Read back, an Authorization header of any spelling is named "Authorization".
        RequestAuth read_back = c.auth;
        // Only the Own state carries a header name, so the other two are compared as they are.
        if (auto* o = std::get_if<request_auth_state::Own>(&read_back);
            o && is_authorization(o->header.name)) {
            o->header.name = "Authorization";
        }
        // Reading back proves that nothing of the old state is left to outrank the new one, such
        // as a forgotten Authorization header after switching to no-auth.
        EXPECT_EQ(request_auth(r), read_back);
    }
}

TEST(RequestAuthSet, NoAuthSwitch) {
    const std::vector<NameValue> directives = {{"no-auth", "x"}, {"keep", ""}, {"no-auth", ""}};
    struct Case {
        bool on;
        std::vector<NameValue> before;
        std::vector<NameValue> after;
    };
    // Switching on removes each existing "no-auth" and appends a single one without a value:
    // "no-auth" x, "keep", "no-auth" becomes "keep", "no-auth". Switching off only removes, and
    // doing so on an empty list changes nothing.
    const Case cases[] = {
        {true, directives, {{"keep", ""}, {"no-auth", ""}}},
        {false, directives, {{"keep", ""}}},
        {true, {}, {{"no-auth", ""}}},
        {false, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.before) + (c.on ? " on" : " off"));
        // The Authorization header must survive, unlike with set_request_auth: this switch touches
        // directives only.
        Request r = request({on("Authorization", "a")}, c.before);
        set_no_auth(r, c.on);
        EXPECT_EQ(r, request({on("Authorization", "a")}, c.after));
    }
}

TEST(RequestAuthApply, TheFolderHeaderReachesOnlyRequestsThatInherit) {
    const InheritedAuth bearer{"/work/api", AuthHeader::authorization("Bearer {{token}}")};
    const InheritedAuth api_key{"/work/api", AuthHeader::new_("X-API-Key", "{{key}}")};
    // A folder that decides for no authentication, as opposed to an absent InheritedAuth, where no
    // folder decides; both leave the request alone.
    const InheritedAuth none{"/work/api", std::nullopt};
    struct Case {
        std::string what;
        Request request;
        std::optional<InheritedAuth> inherited;
        std::optional<Request> sent;  // nothing: the request as it came
    };
    // Inheriting is not enough for the header to be added: an enabled header of the same name,
    // like "x-api-key" without a directive, is kept with its own value. A disabled one is switched
    // on where it stands, keeping its spelling and taking the folder's value, and only without
    // either is the header appended. Placeholders such as {{token}} are passed on as text and not
    // filled in here.
    const Case cases[] = {
        {"no folder sets auth", request({on("Accept", "json")}), std::nullopt, std::nullopt},
        {"the deciding folder sets none", request({on("Accept", "json")}), none, std::nullopt},
        {"own authorization", request({on("Authorization", "mine")}), bearer, std::nullopt},
        {"own named header", request({on("X-Token", "t")}, {{"auth-header", "X-Token"}}), bearer,
         std::nullopt},
        {"no-auth", request({}, {{"no-auth", ""}}), bearer, std::nullopt},
        {"no-auth under an api key", request({}, {{"no-auth", ""}}), api_key, std::nullopt},
        {"inherits: appended", request({on("Accept", "json")}), bearer,
         request({on("Accept", "json"), on("Authorization", "Bearer {{token}}")})},
        {"inherits: a disabled header is enabled in place",
         request({off("authorization", "old"), on("Accept", "json")}), bearer,
         request({on("authorization", "Bearer {{token}}"), on("Accept", "json")})},
        {"inherits an api key: its own enabled header of that name stays", request({on("x-api-key", "mine")}),
         api_key, std::nullopt},
        {"inherits an api key: a disabled one is enabled", request({off("X-API-Key", "old")}), api_key,
         request({on("X-API-Key", "{{key}}")})},
        {"inherits an api key beside an unrelated header", request({on("Accept", "json")}), api_key,
         request({on("Accept", "json"), on("X-API-Key", "{{key}}")})},
        {"a named header that is missing still inherits", request({}, {{"auth-header", "X-Token"}}), bearer,
         request({on("Authorization", "Bearer {{token}}")}, {{"auth-header", "X-Token"}})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Copied before the call, so that the last check compares against a state the call could
        // not have touched.
        const Request original = c.request;
        EXPECT_EQ(apply_folder_auth(c.request, c.inherited), c.sent.value_or(original));
        EXPECT_EQ(c.request, original);  // the caller's request is never changed
    }
}

}  // namespace
}  // namespace tavelin::folder
