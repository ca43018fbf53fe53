#pragma once

// Turns a received body into what the response viewer shows, off the UI thread, and posts
// BodyPrepared.

#include <filesystem>
#include <memory>

#include <asio/awaitable.hpp>

#include "app/effects/task_context.hpp"
#include "app/model/effect.hpp"

namespace tavelin::app::effects {

asio::awaitable<void> prepare_body(effect::PrepareBody prepare, TaskContext context);

}  // namespace tavelin::app::effects
