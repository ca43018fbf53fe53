#include "app/effects/environments_tasks.hpp"

// Placeholder until this task is written.

namespace tavelin::app::effects {

asio::awaitable<void> load_environments(effect::LoadEnvironments, TaskContext) {
    co_return;
}

asio::awaitable<void> add_to_gitignore(effect::AddToGitignore, TaskContext) {
    co_return;
}

}  // namespace tavelin::app::effects
