#pragma once

// One blocking libcurl transfer: a TransportRequest in, a Response or TransportError out.

#include <expected>
#include <optional>
#include <string>
#include <string_view>

#include "core/cancel/cancel_token.hpp"
#include "core/http/records.hpp"

namespace tavelin::http_curl {

// Sends `request` with libcurl's easy interface and blocks until the transfer ends, its
// redirects followed one request at a time (http-curl/redirect.hpp). The handler polls `token`
// (the caller's own clone), so a cancel stops the transfer at libcurl's next progress call.
// Only http and https are spoken, for the request and for every redirect.
//
// Threading: any thread that may block (a blocking-pool thread), never one that drives
// async tasks. Several transfers may run at once on different threads.
std::expected<http::Response, http::TransportError> transfer(http::TransportRequest request,
                                                             const cancel::CancelToken& token);

// The scheme of `url` as libcurl reads it ("scheme:/..."), or none when it has none and
// libcurl would guess one.
std::optional<std::string_view> url_scheme(std::string_view url) noexcept;

// The error that transfer() gives, before anything is sent, for a URL whose scheme is
// neither http nor https; nothing for any other URL. Whatever shows a request as a command
// refuses the same URLs.
std::optional<http::TransportError> refused_scheme(std::string_view url);

}  // namespace tavelin::http_curl
