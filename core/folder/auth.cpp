/*
 * Reads a request's authorization state from its directives and enabled headers, rewrites it, and
 * fills in an inherited header. `request_auth` is the single reading of that state, and
 * `apply_folder_auth` relies on it to leave alone requests that decide for themselves. Nothing is
 * kept between calls.
 */
#include "core/folder/auth.hpp"

#include <algorithm>
#include <string>
#include <string_view>
#include <utility>

#include "core/text/ascii.hpp"
#include "core/text/whitespace.hpp"

namespace tavelin::folder {
namespace {

using httpfile::Header;
using httpfile::NameValue;
using httpfile::Request;

// The trimmed value of the first "auth-header" directive that is not blank.
std::optional<std::string_view> named_auth_header(const Request& request) {
    for (const NameValue& d : request.directives.other) {
        if (d.name != auth_header_directive) continue;
        const std::string_view name = text::trim(d.value);
        if (!name.empty()) return name;
    }
    return std::nullopt;
}

// The first enabled match wins. The pointer leads into `request.headers`, so use it before the
// headers change.
const Header* enabled_header(const Request& request, std::string_view name) {
    for (const Header& h : request.headers) {
        if (!h.disabled && text::equals_ignore_ascii_case(h.name, name)) return &h;
    }
    return nullptr;
}

bool has_directive(const Request& request, std::string_view name) {
    return std::ranges::any_of(request.directives.other, [&](const NameValue& d) { return d.name == name; });
}

}  // namespace

RequestAuth request_auth(const Request& request) {
    if (const auto name = named_auth_header(request)) {
        if (const Header* h = enabled_header(request, *name)) {
            // The name is spelled as in the directive, not as in the header: "x-api-key" naming a
            // header "X-API-Key" gives "x-api-key".
            return request_auth_state::Own{AuthHeader::new_(*name, h->value)};
        }
    }
    if (const Header* h = enabled_header(request, "Authorization")) {
        return request_auth_state::Own{AuthHeader::authorization(h->value)};
    }
    // Tested after the headers, so an enabled Authorization header outweighs "no-auth".
    if (has_directive(request, no_auth_directive)) return request_auth_state::NoAuth{};
    return request_auth_state::Inherit{};
}

void set_request_auth(Request& request, const RequestAuth& auth) {
    // Has to run before the directives are erased, since the "auth-header" directive tells which
    // header to remove.
    if (const auto name = named_auth_header(request)) request.remove_header(std::string(*name));
    // Removed even when a directive names another header; left in place, it would make
    // `request_auth` report Own after NoAuth or Inherit was set.
    request.remove_header("Authorization");
    std::erase_if(request.directives.other, [](const NameValue& d) {
        return d.name == no_auth_directive || d.name == auth_header_directive;
    });

    if (std::holds_alternative<request_auth_state::NoAuth>(auth)) {
        request.directives.other.push_back(NameValue{std::string(no_auth_directive), ""});
    } else if (const auto* own = std::get_if<request_auth_state::Own>(&auth)) {
        // Authorization needs no directive because `request_auth` looks for that header anyway.
        if (!is_authorization(own->header.name)) {
            request.directives.other.push_back(
                NameValue{std::string(auth_header_directive), own->header.name});
        }
        request.set_header(own->header.name, own->header.value);
    }
}

void set_no_auth(Request& request, bool on) {
    // Erasing first keeps repeated calls from piling up directives. Headers stay, so a request
    // with its own enabled header still reads as Own.
    std::erase_if(request.directives.other, [](const NameValue& d) { return d.name == no_auth_directive; });
    if (on) request.directives.other.push_back(NameValue{std::string(no_auth_directive), ""});
}

Request apply_folder_auth(Request request, const std::optional<InheritedAuth>& inherited) {
    // Covers both no folder setting "auth" and a folder that asks for none.
    if (!inherited || !inherited->header) return request;
    if (!std::holds_alternative<request_auth_state::Inherit>(request_auth(request))) return request;
    const AuthHeader& header = *inherited->header;
    // An API-key header the request already sends is its own business, even without
    // an "auth-header" directive that would make it count as its authorization.
    if (!is_authorization(header.name) && enabled_header(request, header.name)) return request;
    request.set_header(header.name, header.value);
    return request;
}

}  // namespace tavelin::folder
