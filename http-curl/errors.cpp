/*
 * Turns the way a transfer ended into one error value. The token and the handler's stored text are
 * consulted before libcurl's code, because a callback that stops the transfer leaves only a
 * general abort or write code behind.
 */
#include "http-curl/errors.hpp"

#include <fmt/format.h>

namespace tavelin::http_curl {

namespace te = http::transport_error;

std::string curl_error_text(CURLcode code, std::string_view error_buffer) {
    const char* description = curl_easy_strerror(code);
    if (error_buffer.empty()) return description;
    return fmt::format("{} ({})", description, error_buffer);
}

http::TransportError map_error(CURLcode code, std::string_view error_buffer, const cancel::CancelToken& token,
                               const std::optional<std::string>& io_error) {
    if (token.is_cancelled()) return {te::Cancelled{}};
    if (io_error) return {te::Io{*io_error}};
    // Built once for the cases below, each of which returns, so moving it out is sound; Cancelled
    // and Timeout carry no text.
    std::string text = curl_error_text(code, error_buffer);
    switch (code) {
        case CURLE_ABORTED_BY_CALLBACK:
            return {te::Cancelled{}};
        case CURLE_OPERATION_TIMEDOUT:
            return {te::Timeout{}};
        case CURLE_COULDNT_RESOLVE_PROXY:
        case CURLE_COULDNT_RESOLVE_HOST:
            return {te::Dns{std::move(text)}};
        case CURLE_SSL_CONNECT_ERROR:
        case CURLE_SSL_CERTPROBLEM:
        case CURLE_SSL_CIPHER:
        case CURLE_PEER_FAILED_VERIFICATION:
        case CURLE_SSL_CACERT_BADFILE:
        case CURLE_SSL_ISSUER_ERROR:
            return {te::Tls{std::move(text)}};
        case CURLE_COULDNT_CONNECT:
            return {te::Connect{std::move(text)}};
        case CURLE_UNSUPPORTED_PROTOCOL:
        case CURLE_URL_MALFORMAT:
            return {te::InvalidUrl{std::move(text)}};
        // A file failure with stored text has returned above, so a write error gets here when, for
        // instance, on_write caught an exception.
        case CURLE_WRITE_ERROR:
        case CURLE_READ_ERROR:
            return {te::Io{std::move(text)}};
        default:
            return {te::Other{std::move(text)}};
    }
}

}  // namespace tavelin::http_curl
