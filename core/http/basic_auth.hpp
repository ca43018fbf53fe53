#pragma once

// Basic credentials written in plain text in an Authorization value, encoded the
// way they go on the wire.

#include <string>
#include <string_view>

namespace tavelin::http {

// Applies to a value that begins with "Basic " exactly (case and single space);
// every other value comes back unchanged. The rest, trimmed, is read as:
//   "user password"  -> "Basic " + base64 of user ":" password, split at the first
//                       space, the password trimmed and allowed to hold spaces and
//                       colons;
//   "user:password"  -> "Basic " + base64 of the rest, byte for byte (a colon is
//                       never Base64, so this form can never be already encoded);
//   one word          -> unchanged, taken as already encoded.
// The blank is looked at first, so a user name with a blank in it ("John Doe:pw")
// cannot be written in plain text: `basic_authorization_value` encodes such
// credentials.
std::string encode_basic_credentials(std::string_view value);

// The Authorization value for a user name and a password, written so that
// `encode_basic_credentials` sends exactly "Basic " + base64(user ":" password), as
// curl does. Readable "Basic user:password" (placeholders in it still resolve)
// unless either holds white space, which the reading above would split or trim, or a
// line break, which a header cannot hold; such a pair is encoded here already.
std::string basic_authorization_value(std::string_view user, std::string_view password);

}  // namespace tavelin::http
