#include "app/ui/request/auth_value.hpp"

#include <fmt/format.h>

#include "core/text/base64.hpp"
#include "core/text/utf8.hpp"
#include "core/text/whitespace.hpp"
#include "core/util/overloaded.hpp"

namespace tavelin::app::ui::request {

namespace {

constexpr std::string_view bearer_prefix = "Bearer ";
constexpr std::string_view basic_prefix = "Basic ";

ParsedAuth parse_basic(std::string_view rest) {
    if (const std::size_t space = rest.find(' '); space != std::string_view::npos) {
        return ParsedAuth{std::string(rest.substr(0, space)), std::string(text::trim(rest.substr(space + 1))),
                          AuthKind::Basic};
    }
    if (const std::optional<std::string> decoded = text::base64_decode(rest);
        decoded && text::is_valid_utf8(*decoded)) {
        if (const std::size_t colon = decoded->find(':'); colon != std::string::npos) {
            return ParsedAuth{decoded->substr(0, colon), decoded->substr(colon + 1), AuthKind::Basic};
        }
    }
    return ParsedAuth{std::string(rest), {}, AuthKind::Basic};
}

}  // namespace

ParsedAuth parse_auth_value(std::string_view value) {
    if (value.empty()) return ParsedAuth{{}, {}, AuthKind::CustomValue};
    if (value.starts_with(bearer_prefix)) {
        return ParsedAuth{std::string(text::trim(value.substr(bearer_prefix.size()))), {}, AuthKind::Bearer};
    }
    if (value.starts_with(basic_prefix)) return parse_basic(text::trim(value.substr(basic_prefix.size())));
    return ParsedAuth{std::string(value), {}, AuthKind::CustomValue};
}

folder::AuthHeader authorization_header(std::string_view value) {
    return folder::AuthHeader::authorization(value);
}

folder::AuthHeader default_auth_header(AuthKind kind) {
    switch (kind) {
        case AuthKind::Basic:
            return authorization_header("Basic {{username}} {{password}}");
        case AuthKind::Bearer:
            return authorization_header("Bearer {{token}}");
        case AuthKind::CustomHeader:
            return folder::AuthHeader::new_("X-API-Key", "{{api_key}}");
        case AuthKind::Inherit:
        case AuthKind::None:
        case AuthKind::CustomValue:
            break;
    }
    return authorization_header("");
}

AuthKind auth_kind(const folder::RequestAuth& auth) {
    return std::visit(Overloaded{
                          [](const folder::request_auth_state::Own& own) {
                              return folder::is_authorization(own.header.name)
                                         ? parse_auth_value(own.header.value).kind
                                         : AuthKind::CustomHeader;
                          },
                          [](const folder::request_auth_state::NoAuth&) { return AuthKind::None; },
                          [](const folder::request_auth_state::Inherit&) { return AuthKind::Inherit; },
                      },
                      auth);
}

folder::RequestAuth auth_for_kind(AuthKind kind) {
    switch (kind) {
        case AuthKind::Inherit:
            return folder::request_auth_state::Inherit{};
        case AuthKind::None:
            return folder::request_auth_state::NoAuth{};
        case AuthKind::Basic:
        case AuthKind::Bearer:
        case AuthKind::CustomHeader:
        case AuthKind::CustomValue:
            break;
    }
    return folder::request_auth_state::Own{default_auth_header(kind)};
}

std::string basic_value(std::string_view user, std::string_view password) {
    return fmt::format("Basic {} {}", user, password);
}

std::string bearer_value(std::string_view token) {
    return fmt::format("Bearer {}", token);
}

std::optional<folder::AuthHeader> custom_auth_header(std::string_view name, std::string_view value) {
    const std::string_view trimmed = text::trim(name);
    if (trimmed.empty() || trimmed.find(':') != std::string_view::npos) return std::nullopt;
    return folder::AuthHeader::new_(trimmed, value);
}

}  // namespace tavelin::app::ui::request
