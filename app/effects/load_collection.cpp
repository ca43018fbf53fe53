#include "app/effects/load_collection.hpp"

// Placeholder until this task is written.

namespace tavelin::app::effects {

asio::awaitable<void> load_collection(effect::LoadCollection, TaskContext) {
    co_return;
}

}  // namespace tavelin::app::effects
