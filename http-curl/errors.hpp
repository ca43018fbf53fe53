#pragma once

// How a failed transfer is told: libcurl's codes mapped to our closed set of errors.

#include <optional>
#include <string>
#include <string_view>

#include <curl/curl.h>

#include "core/cancel/cancel_token.hpp"
#include "core/http/records.hpp"

namespace tavelin::http_curl {

// "{description} ({buffer})" with curl_easy_strerror's description of `code` and the text
// libcurl left in the error buffer; the description alone when the buffer is empty.
std::string curl_error_text(CURLcode code, std::string_view error_buffer);

// The one mapping of a failed transfer, first rule first:
//   the token is cancelled                  -> Cancelled (whatever else went wrong)
//   the handler stored an I/O error         -> Io with its text
//   CURLE_ABORTED_BY_CALLBACK               -> Cancelled
//   CURLE_OPERATION_TIMEDOUT                -> Timeout
//   could not resolve proxy or host         -> Dns
//   TLS handshake, certificate, CA problems -> Tls
//   CURLE_COULDNT_CONNECT                   -> Connect
//   unsupported protocol, malformed URL     -> InvalidUrl
//   write or read error                     -> Io
//   anything else                           -> Other
// Apart from Cancelled, Timeout and a stored I/O error, the text is curl_error_text.
//
// Only a cancelled token counts as a cancel: an upload file that fails to read also ends
// the transfer through the abort code, and its stored error must not read as "cancelled".
http::TransportError map_error(CURLcode code, std::string_view error_buffer, const cancel::CancelToken& token,
                               const std::optional<std::string>& io_error);

}  // namespace tavelin::http_curl
