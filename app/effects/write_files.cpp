#include "app/effects/write_files.hpp"

// Placeholder until this task is written.

namespace tavelin::app::effects {

asio::awaitable<void> write_files(effect::WriteFiles, std::shared_ptr<runtime::AsyncMutex>, TaskContext) {
    co_return;
}

}  // namespace tavelin::app::effects
