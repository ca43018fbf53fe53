#include "http-curl/curl_transport.hpp"

#include <utility>
#include <variant>

#include <curl/curl.h>
#include <fmt/format.h>

#include "http-curl/transfer.hpp"
#include "runtime/blocking.hpp"

namespace tavelin::http_curl {

namespace {
using Result = std::expected<http::Response, http::TransportError>;
}  // namespace

// g++ 12 at -O2 pairs Asio's coroutine-frame operator delete with the aligned_alloc inside its
// operator new and warns of a mismatch that is not there (Asio frees that memory with free).
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
asio::awaitable<Result> CurlTransport::execute(http::TransportRequest request, cancel::CancelToken token) {
    // Named before co_await: g++ 12 destroys a lambda built inside the expression twice.
    auto call = [request = std::move(request), token]() mutable {
        return transfer(std::move(request), token);
    };
    // One operation: whichever of the transfer and the token ends first completes it.
    auto outcome = co_await runtime::run_blocking(blocking_, token, std::move(call));
    if (outcome.index() == 1)
        co_return std::unexpected(http::TransportError{http::transport_error::Cancelled{}});

    runtime::BlockingResult<decltype(call)>& done = std::get<0>(outcome);
    if (!done) {
        const runtime::TaskError& error = done.error();
        std::string why = error.detail.empty() ? std::string(error.message())
                                               : fmt::format("{}: {}", error.message(), error.detail);
        co_return std::unexpected(
            http::TransportError{http::transport_error::Other{fmt::format("transfer task failed: {}", why)}});
    }
    co_return std::move(*done);
}
#pragma GCC diagnostic pop

std::string version_text() {
    const curl_version_info_data* info = curl_version_info(CURLVERSION_NOW);
    const char* tls = info->ssl_version != nullptr ? info->ssl_version : "no TLS";
    const bool http2 = (info->features & CURL_VERSION_HTTP2) != 0;
    return fmt::format("libcurl {} ({}{})", info->version, tls, http2 ? ", HTTP/2" : "");
}

}  // namespace tavelin::http_curl
