#pragma once

// Converts a chosen Postman collection into request files in a chosen folder and opens it.

#include <filesystem>
#include <memory>

#include <asio/awaitable.hpp>

#include "app/effects/task_context.hpp"
#include "app/model/effect.hpp"

namespace tavelin::platform {
class DialogProvider;
}

namespace tavelin::app::effects {

asio::awaitable<void> import_postman_collection(std::shared_ptr<platform::DialogProvider> dialogs,
                                                TaskContext context);

}  // namespace tavelin::app::effects
