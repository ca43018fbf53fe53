#pragma once

// The one door through which both programs send a request. It lives beside its libcurl
// implementation rather than in the core, which stays free of the async runtime.

#include <expected>

#include <asio/awaitable.hpp>

#include "core/cancel/cancel_token.hpp"
#include "core/http/records.hpp"

namespace tavelin::http_curl {

// Threading: one instance is shared (std::shared_ptr<Transport>) by every send at
// once, so execute() must be safe to call from several threads concurrently.
class Transport {
  public:
    virtual ~Transport() = default;

    // The returned task is lazy: nothing is sent until it is first awaited. It
    // completes with Cancelled as soon as `token` fires, without waiting for the
    // transfer, which then stops on its own soon after. Dropping the task before
    // it completes abandons the result; without a cancel the transfer still runs
    // to its end and its outcome is discarded.
    virtual asio::awaitable<std::expected<http::Response, http::TransportError>> execute(
        http::TransportRequest request, cancel::CancelToken token) = 0;
};

}  // namespace tavelin::http_curl
