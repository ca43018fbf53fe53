#pragma once

// Loading a collection's environments files and adding the private one to .gitignore.

#include <filesystem>
#include <memory>

#include <asio/awaitable.hpp>

#include "app/effects/task_context.hpp"
#include "app/model/effect.hpp"

namespace tavelin::app::effects {

asio::awaitable<void> load_environments(effect::LoadEnvironments load, TaskContext context);

asio::awaitable<void> add_to_gitignore(effect::AddToGitignore add, TaskContext context);

}  // namespace tavelin::app::effects
