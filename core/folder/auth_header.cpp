/*
 * Builds, displays and compares authorization headers, with `is_authorization` deciding whether
 * the name needs showing.
 */
#include "core/folder/auth_header.hpp"

#include "core/text/ascii.hpp"
#include "core/text/whitespace.hpp"

namespace tavelin::folder {

AuthHeader AuthHeader::new_(std::string_view name, std::string_view value) {
    return AuthHeader{std::string(name), std::string(value)};
}

AuthHeader AuthHeader::authorization(std::string_view value) {
    return new_("Authorization", value);
}

std::string AuthHeader::display() const {
    if (is_authorization(name)) return value;
    std::string out = name;
    out += ": ";
    out += value;
    return out;
}

// "Bearer  abc" and "Bearer abc" agree under names differing only in case, but "bearer abc"
// differs from both. The defaulted `==` is stricter and compares name and value exactly.
bool AuthHeader::same_as(const AuthHeader& a, const AuthHeader& b) {
    return text::equals_ignore_ascii_case(a.name, b.name) &&
           text::split_white_space(a.value) == text::split_white_space(b.value);
}

bool is_authorization(std::string_view header_name) noexcept {
    return text::equals_ignore_ascii_case(header_name, "Authorization");
}

}  // namespace tavelin::folder
