#include "runtime/cancel_wait.hpp"

#include <asio/use_awaitable.hpp>

namespace tavelin::runtime {

// Not a coroutine of its own: Asio's initiation takes the token out of the awaitable's
// frame, so a waiting coroutine does not keep its token alive through this wait.
asio::awaitable<void> cancelled(cancel::CancelToken token) {
    return async_wait_cancelled(std::move(token), asio::use_awaitable);
}

}  // namespace tavelin::runtime
