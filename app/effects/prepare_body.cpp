#include "app/effects/prepare_body.hpp"

// Placeholder until this task is written.

namespace tavelin::app::effects {

asio::awaitable<void> prepare_body(effect::PrepareBody, TaskContext) {
    co_return;
}

}  // namespace tavelin::app::effects
