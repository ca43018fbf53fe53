#pragma once

// A request's own authorization, read from and written to its headers and its
// "no-auth" / "auth-header" directives, and the header it inherits from the
// folders above it when it is sent. Pure; any thread.

#include <filesystem>
#include <optional>
#include <string_view>
#include <variant>

#include "core/folder/auth_header.hpp"
#include "core/httpfile/model.hpp"

namespace tavelin::folder {

// Directive names, compared exactly.
inline constexpr std::string_view no_auth_directive = "no-auth";
inline constexpr std::string_view auth_header_directive = "auth-header";

namespace request_auth_state {
// The request carries its own header.
struct Own {
    AuthHeader header;
    friend bool operator==(const Own&, const Own&) = default;
};
// The request has "no-auth" and no header of its own.
struct NoAuth {
    friend bool operator==(const NoAuth&, const NoAuth&) = default;
};
// Neither: the request takes its folders' header when it is sent.
struct Inherit {
    friend bool operator==(const Inherit&, const Inherit&) = default;
};
}  // namespace request_auth_state

using RequestAuth =
    std::variant<request_auth_state::Own, request_auth_state::NoAuth, request_auth_state::Inherit>;

// What the nearest folder that sets "auth" decides, as the caller found it by
// walking up from the request file's folder.
struct InheritedAuth {
    std::filesystem::path folder;
    std::optional<AuthHeader> header;  // nothing: that folder asks for no authorization
    friend bool operator==(const InheritedAuth&, const InheritedAuth&) = default;
};

// Own with the header named by the first non-blank "auth-header" directive when the
// request has it enabled, else Own with its enabled Authorization header, else
// NoAuth with a "no-auth" directive, else Inherit. Disabled headers never count.
RequestAuth request_auth(const httpfile::Request& request);

// Removes the current own header (disabled copies too) and both directives, then
// writes `auth`: a "no-auth" directive, or the header (with an "auth-header"
// directive naming it unless it is Authorization), or nothing for Inherit.
void set_request_auth(httpfile::Request& request, const RequestAuth& auth);

// Removes every "no-auth" directive and, when `on`, appends one with an empty value.
void set_no_auth(httpfile::Request& request, bool on);

// The request as it is to be sent: with the folder's header set when the request
// inherits and a folder gives a header, else as it came. A folder header other
// than Authorization never replaces an enabled header of that name. Taken by
// value: the caller's request stays as it is.
httpfile::Request apply_folder_auth(httpfile::Request request, const std::optional<InheritedAuth>& inherited);

}  // namespace tavelin::folder
