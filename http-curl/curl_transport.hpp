#pragma once

// The libcurl implementation of Transport.

#include <expected>
#include <string>

#include <asio/awaitable.hpp>

#include "core/cancel/cancel_token.hpp"
#include "core/http/records.hpp"
#include "http-curl/transport.hpp"
#include "runtime/runtime.hpp"

namespace tavelin::http_curl {

// Each execute() runs one blocking transfer (http-curl/transfer.hpp) on the runtime's
// blocking pool and races it against the token: a cancel completes the task with
// Cancelled at once, and the abandoned transfer stops at libcurl's next progress call.
//
// Threading: holds nothing but the executor, so one instance serves any number of
// concurrent sends from any thread.
class CurlTransport final : public Transport {
  public:
    // `blocking`: the blocking pool of the runtime the tasks run in.
    explicit CurlTransport(runtime::Runtime::blocking_executor_type blocking)
        : blocking_(std::move(blocking)) {}

    asio::awaitable<std::expected<http::Response, http::TransportError>> execute(
        http::TransportRequest request, cancel::CancelToken token) override;

  private:
    runtime::Runtime::blocking_executor_type blocking_;
};

// "libcurl {version} ({TLS library version or "no TLS"}[, HTTP/2])", for the about window
// and the start-up log.
std::string version_text();

}  // namespace tavelin::http_curl
