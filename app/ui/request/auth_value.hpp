#pragma once

// Authorization as the editors show it: the kind a header reads as, the parts of an
// Authorization value, and the headers the kinds start from. Pure; any thread.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/folder/auth.hpp"
#include "core/folder/auth_header.hpp"

namespace tavelin::app::ui::request {

// CustomValue is an Authorization header of neither the Basic nor the Bearer form; it has no
// choice of its own in the kind row.
enum class AuthKind : std::uint8_t { Inherit, None, Basic, Bearer, CustomHeader, CustomValue };

struct ParsedAuth {
    std::string text;      // the user for Basic, the token for Bearer, the whole value otherwise
    std::string password;  // Basic only
    AuthKind kind = AuthKind::CustomValue;

    friend bool operator==(const ParsedAuth&, const ParsedAuth&) = default;
};

// "Bearer " and "Basic " match in exactly that case with one space. A Basic value splits at its
// first space, else is read as Base64 of "user:password"; what is neither is the user alone.
ParsedAuth parse_auth_value(std::string_view value);

// ("Authorization", value).
folder::AuthHeader authorization_header(std::string_view value);

// The header a kind starts from when it is chosen.
folder::AuthHeader default_auth_header(AuthKind kind);

// The kind a request's auth state shows as.
AuthKind auth_kind(const folder::RequestAuth& auth);

// The request's auth after choosing a kind in the row.
folder::RequestAuth auth_for_kind(AuthKind kind);

// Always written readable, never as Base64, so that the file shows what is sent.
std::string basic_value(std::string_view user, std::string_view password);
std::string bearer_value(std::string_view token);

// A custom header as edited: the name trimmed; none when it is then empty or holds ":".
std::optional<folder::AuthHeader> custom_auth_header(std::string_view name, std::string_view value);

}  // namespace tavelin::app::ui::request
