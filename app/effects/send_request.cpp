#include "app/effects/send_request.hpp"

// Placeholder until this task is written.

namespace tavelin::app::effects {

asio::awaitable<void> send_request(effect::SendRequest, std::shared_ptr<runtime::Semaphore>,
                                   std::shared_ptr<http_curl::Transport>, TaskContext) {
    co_return;
}

}  // namespace tavelin::app::effects
