#include "core/http/basic_auth.hpp"

#include "core/text/base64.hpp"
#include "core/text/whitespace.hpp"

namespace tavelin::http {

namespace {
constexpr std::string_view basic_prefix = "Basic ";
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

}  // namespace tavelin::http
