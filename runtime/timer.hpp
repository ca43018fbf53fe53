#pragma once

// Waiting for a while inside a task without holding a thread.

#include <asio/awaitable.hpp>
#include <asio/steady_timer.hpp>
#include <asio/this_coro.hpp>
#include <asio/use_awaitable.hpp>

#include <chrono>

namespace tavelin::runtime {

// Resumes on the task's own executor once `duration` has passed; throws
// asio::error::operation_aborted when the task is cancelled first.
inline asio::awaitable<void> sleep_for(std::chrono::steady_clock::duration duration) {
    asio::steady_timer timer(co_await asio::this_coro::executor, duration);
    co_await timer.async_wait(asio::use_awaitable);
}

}  // namespace tavelin::runtime
