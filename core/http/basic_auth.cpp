#include "core/http/basic_auth.hpp"

#include "core/text/base64.hpp"
#include "core/text/whitespace.hpp"

namespace tavelin::http {

namespace {

constexpr std::string_view basic_prefix = "Basic ";

bool has_white_space(std::string_view text) noexcept {
    for (std::size_t pos = 0; pos < text.size(); ++pos) {
        if (text::white_space_at(text, pos) != 0) return true;
    }
    return false;
}

}  // namespace

std::string encode_basic_credentials(std::string_view value) {
    if (!value.starts_with(basic_prefix)) return std::string(value);
    const std::string_view rest = text::trim(value.substr(basic_prefix.size()));

    // "user password": a password may hold blanks and colons, a user name neither.
    if (const std::size_t space = rest.find(' '); space != std::string_view::npos) {
        std::string credentials(rest.substr(0, space));
        credentials += ':';
        credentials += text::trim(rest.substr(space + 1));
        return std::string(basic_prefix) + text::base64_encode(credentials);
    }
    // "user:password" in one word; a colon is never Base64, so it is plain text.
    if (rest.find(':') != std::string_view::npos) {
        return std::string(basic_prefix) + text::base64_encode(rest);
    }
    return std::string(value);
}

std::string basic_authorization_value(std::string_view user, std::string_view password) {
    std::string pair(user);
    pair += ':';
    pair += password;
    if (has_white_space(pair)) return std::string(basic_prefix) + text::base64_encode(pair);
    return std::string(basic_prefix) + pair;
}

}  // namespace tavelin::http
