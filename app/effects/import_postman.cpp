#include "app/effects/import_postman.hpp"

// Placeholder until this task is written.

namespace tavelin::app::effects {

asio::awaitable<void> import_postman_collection(std::shared_ptr<platform::DialogProvider>, TaskContext) {
    co_return;
}

}  // namespace tavelin::app::effects
