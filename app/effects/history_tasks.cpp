#include "app/effects/history_tasks.hpp"

// Placeholder until this task is written.

namespace tavelin::app::effects {

asio::awaitable<void> append_history(effect::AppendHistory, platform::AppDirs,
                                     std::shared_ptr<runtime::AsyncMutex>, TaskContext) {
    co_return;
}

asio::awaitable<void> rewrite_history(effect::RewriteHistory, platform::AppDirs,
                                      std::shared_ptr<runtime::AsyncMutex>, TaskContext) {
    co_return;
}

}  // namespace tavelin::app::effects
