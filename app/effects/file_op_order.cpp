#include "app/effects/file_op_order.hpp"

#include <utility>

namespace tavelin::app::effects {

FileOpOrder::Place FileOpOrder::enter() {
    Place place;
    auto mine = std::make_shared<runtime::AsyncMutex>();
    // A new lock is free, so this always holds it.
    place.mine_ = mine->try_lock();
    const std::lock_guard guard(lock_);
    place.before_ = std::exchange(last_, std::move(mine));
    return place;
}

asio::awaitable<void> FileOpOrder::Place::turn() {
    if (!before_) co_return;
    // The previous place's lock is free once that place is done; it is not held any longer.
    runtime::Permit passed = co_await before_->lock();
    before_.reset();
}

}  // namespace tavelin::app::effects
