#include "app/effects/send_request.hpp"

#include <expected>
#include <utility>
#include <variant>

#include "runtime/cancel_wait.hpp"
#include "runtime/race.hpp"

namespace tavelin::app::effects {

// g++ 12 at -O2 pairs Asio's coroutine-frame operator delete with the aligned_alloc inside its
// operator new and warns of a mismatch that is not there (Asio frees that memory with free).
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

namespace {

using Outcome = std::expected<http::Response, http::TransportError>;

Outcome failed() {
    return std::unexpected(http::TransportError{http::transport_error::Other{"background task failed"}});
}

// The permit, or none when the token fired first. A race picks either when both are ready.
asio::awaitable<std::optional<runtime::Permit>> permit_unless_cancelled(
    std::shared_ptr<runtime::Semaphore> limiter, cancel::CancelToken cancel) {
    auto result = co_await runtime::race(limiter->acquire(), runtime::cancelled(std::move(cancel)));
    if (result.index() == 1) co_return std::nullopt;
    co_return std::move(std::get<0>(result));
}

}  // namespace

asio::awaitable<void> send_request(effect::SendRequest send, std::shared_ptr<runtime::Semaphore> limiter,
                                   std::shared_ptr<http_curl::Transport> transport, TaskContext context) {
    // Exactly one post, whatever happens; the permit goes back before it, so that a send the
    // result lets the user start at once finds the permit free.
    std::optional<Outcome> outcome;
    try {
        std::optional<runtime::Permit> permit =
            co_await permit_unless_cancelled(std::move(limiter), send.cancel);
        if (!permit) {
            // The request is dropped unsent.
            outcome.emplace(std::unexpected(http::TransportError{http::transport_error::Cancelled{}}));
        } else if (!transport) {
            outcome.emplace(failed());
        } else {
            outcome.emplace(co_await transport->execute(std::move(send.request), send.cancel));
        }
        permit.reset();
    } catch (...) {
        // The permit, if any, went back as the frame unwound to here.
        outcome.emplace(failed());
    }
    context.sender.send(
        action::ResponseReceived{.tab = send.tab, .seq = send.seq, .result = std::move(*outcome)});
}

#pragma GCC diagnostic pop

}  // namespace tavelin::app::effects
