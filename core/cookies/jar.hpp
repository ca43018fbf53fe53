#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/cookies/cookie.hpp"
#include "core/http/records.hpp"
#include "core/httpfile/model.hpp"

namespace tavelin::cookies {

// The cookies that responses set, kept in memory for as long as the owner keeps
// the jar (one `run`, or one open collection) and never written anywhere.
// A plain value: one owner, one thread at a time.
class CookieJar {
  public:
    CookieJar() = default;
    // A jar holding `cookies` in this order, as cookies() of another jar gave them.
    explicit CookieJar(std::vector<Cookie> cookies) noexcept : cookies_(std::move(cookies)) {}

    // In the order of their latest store; a position here is what remove() takes.
    // Expired cookies stay listed (and unsent) until replaced, removed or cleared.
    const std::vector<Cookie>& cookies() const noexcept { return cookies_; }

    // The Cookie header value for a request to `url` at `now`: the matching
    // cookies, longest path first, store order among equal lengths. None when the
    // URL does not split or nothing matches.
    std::optional<std::string> header_for(std::string_view url, Now now) const;

    // Replaces every cookie of the same name, domain and path (compared exactly),
    // appending the new one at the end unless it expires at or before `now`: an
    // already expired cookie only deletes its namesakes.
    void store(Cookie cookie, Now now);

    void clear() noexcept { cookies_.clear(); }

    // Removes the cookie at `index`; an index at or past the end changes nothing.
    void remove(std::size_t index) noexcept;

    // After preparation, before the transfer: appends a "Cookie" header with the
    // jar's value for `prepared.url`, unless the request has the no-cookie-jar
    // directive or already carries a Cookie header (any case; the two are never
    // merged). Unless one of those two holds, it also hands the jar's cookies to
    // the transfer (`prepared.cookie_jar`), which gives every request after a
    // redirect the Cookie header for its own URL.
    void add_to_request(const httpfile::Request& request, http::TransportRequest& prepared, Now now) const;

    // Stores every Set-Cookie of `headers`, in order, as set by `url`.
    void store_set_cookies(std::string_view url, std::span<const http::HeaderPair> headers, Now now);

    // After a response arrived (a failed transfer stores nothing): stores every
    // Set-Cookie of `headers`, in order, as set by `url`, unless the request has
    // the no-cookie-jar directive.
    void store_response(std::string_view url, const httpfile::Request& request,
                        std::span<const http::HeaderPair> headers, Now now);

    // The same for a response and every redirect that led to it, in the order they
    // arrived, each under the URL that answered: a cookie belongs to the host that
    // set it, and filing it under the URL first asked for would let a host that a
    // redirect led to plant cookies for the original one.
    void store_response(const http::Response& response, const httpfile::Request& request, Now now);

    friend bool operator==(const CookieJar&, const CookieJar&) = default;

  private:
    std::vector<Cookie> cookies_;
};

}  // namespace tavelin::cookies
