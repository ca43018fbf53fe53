#pragma once

// Secrets kept out of debug text: what the trace of every action writes to the
// log files must not carry credentials. Each function keeps the shape of its input
// and puts `marker` where a secret stood. Pure; any thread.

#include <string>
#include <string_view>

namespace tavelin::app::redact {

inline constexpr std::string_view marker = "<redacted>";

// Authorization, Proxy-Authorization, Cookie and Set-Cookie, ignoring ASCII case.
bool is_credential_header(std::string_view name) noexcept;

// The password of the user information: "https://ada:<redacted>@host/". Placeholders
// count as text. A text without "://" or without a password stays as it is.
std::string url(std::string_view text);

// A curl command with the values of its credential options (-u, -U, -b, --oauth2-bearer,
// a credential -H header, ...) redacted and URL passwords hidden, written back as
// POSIX-shell words. A command that cannot be split into words is `marker` whole.
std::string curl_command(std::string_view text);

// A URL, or a pasted curl command (the URL field accepts both).
std::string url_or_curl(std::string_view text);

// Request-file text: the values of credential header lines (commented-out ones
// too) and the passwords of URLs in request lines redacted, every other byte kept.
// A curl command is treated as one.
std::string request_text(std::string_view text);

}  // namespace tavelin::app::redact
