#pragma once

// The header a folder hands down to its requests, or that a request carries as
// its own authorization. Usually "Authorization", but API-key headers such as
// X-API-Key serve the same purpose. Pure; any thread.

#include <string>
#include <string_view>

namespace tavelin::folder {

struct AuthHeader {
    std::string name;
    std::string value;  // may hold placeholders; they are resolved when the request is prepared

    // "new" is a keyword, hence the trailing underscore.
    static AuthHeader new_(std::string_view name, std::string_view value);
    static AuthHeader authorization(std::string_view value);

    // For the user: the value alone for an Authorization header, else "name: value".
    std::string display() const;
    // Both say the same: names equal ignoring ASCII case, values made of the same
    // words (split at runs of white space, compared exactly).
    static bool same_as(const AuthHeader& a, const AuthHeader& b);

    friend bool operator==(const AuthHeader&, const AuthHeader&) = default;
};

// "Authorization", ignoring ASCII case.
bool is_authorization(std::string_view header_name) noexcept;

}  // namespace tavelin::folder
