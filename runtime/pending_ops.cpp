/*
 * Tracks waiting operations by key under one lock; context shutdown closes the list, then abandons
 * the operations still alive.
 */
#include "runtime/pending_ops.hpp"

#include <utility>

namespace tavelin::runtime::detail {

std::uint64_t PendingOps::add(std::weak_ptr<Abandonable> op) {
    const std::lock_guard guard(lock_);
    if (shut_down_) return 0;
    const std::uint64_t key = next_key_++;
    ops_.emplace(key, std::move(op));
    return key;
}

void PendingOps::remove(std::uint64_t key) {
    const std::lock_guard guard(lock_);
    ops_.erase(key);
}

void PendingOps::abandon_all() {
    std::map<std::uint64_t, std::weak_ptr<Abandonable>> pending;
    {
        const std::lock_guard guard(lock_);
        // Set under the same lock as the swap: a racing add() either lands in the swapped map or
        // gets 0.
        shut_down_ = true;
        pending.swap(ops_);
    }
    // Unlocked: abandoning destroys coroutines, whose destructors may reach other operations.
    for (auto& [key, weak] : pending) {
        // An operation already destroyed is skipped; the shared_ptr keeps a live one in existence
        // until abandon() returns.
        if (const std::shared_ptr<Abandonable> op = weak.lock()) op->abandon();
    }
}

PendingOpsService::PendingOpsService(asio::execution_context& context)
    : asio::execution_context::service(context) {}

void PendingOpsService::shutdown() {
    ops_->abandon_all();
}

}  // namespace tavelin::runtime::detail
