#pragma once

// Scans a collection folder off the UI thread and posts CollectionLoaded.

#include <filesystem>
#include <memory>

#include <asio/awaitable.hpp>

#include "app/effects/task_context.hpp"
#include "app/model/effect.hpp"

namespace tavelin::app::effects {

asio::awaitable<void> load_collection(effect::LoadCollection load, TaskContext context);

}  // namespace tavelin::app::effects
