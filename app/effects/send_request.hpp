#pragma once

// The send task: waits for a permit of the limiter that was current when the send started (or
// for the cancel token), runs the transfer, and posts exactly one ResponseReceived.

#include <filesystem>
#include <memory>

#include <asio/awaitable.hpp>

#include "app/effects/task_context.hpp"
#include "app/model/effect.hpp"
#include "http-curl/transport.hpp"
#include "runtime/semaphore.hpp"

namespace tavelin::app::effects {

asio::awaitable<void> send_request(effect::SendRequest send, std::shared_ptr<runtime::Semaphore> limiter,
                                   std::shared_ptr<http_curl::Transport> transport, TaskContext context);

}  // namespace tavelin::app::effects
