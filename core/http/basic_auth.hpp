#pragma once

// Basic credentials written in plain text in an Authorization value, encoded the
// way they go on the wire.

#include <string>
#include <string_view>

namespace tavelin::http {

// Applies to a value that begins with "Basic " exactly (case and single space);
// every other value comes back unchanged. The rest, trimmed, is read as:
//   "user:password"  -> "Basic " + base64 of the rest, byte for byte (a colon is
//                       never Base64, so this form can never be already encoded);
//   "user password"  -> "Basic " + base64 of user ":" password, split at the first
//                       space, the password trimmed and allowed to hold spaces;
//   one word          -> unchanged, taken as already encoded.
// The colon form is looked at first: a user name with a blank in it ("John Doe:pw")
// must reach the server exactly as curl -u would send it.
std::string encode_basic_credentials(std::string_view value);

}  // namespace tavelin::http
