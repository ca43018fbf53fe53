#pragma once

// The operations of ours that wait outside Asio's own queues (a cancel-token wait) are
// held by whoever will complete them (the token's list of wake-ups), and they hold the
// waiting coroutine. Nothing would destroy such a coroutine when its runtime goes away,
// and one that holds the token it waits on would never be freed at all. A service of each
// execution context keeps a weak list of them and, when the context is destroyed, abandons
// every one still pending: its handler is destroyed without being called, which unwinds
// the coroutine, as Asio does with its own queued operations.

#include <asio/cancellation_signal.hpp>
#include <asio/cancellation_type.hpp>
#include <asio/execution.hpp>
#include <asio/execution_context.hpp>
#include <asio/query.hpp>

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <utility>

namespace tavelin::runtime::detail {

class Abandonable {
  public:
    // Destroys the handler without calling it; an operation that completed first ignores it.
    virtual void abandon() noexcept = 0;

  protected:
    ~Abandonable() = default;
};

// The list; shared with the operations, so that one that ends after its context cannot
// reach a destroyed service.
class PendingOps {
  public:
    // The list of the context that `executor` belongs to.
    template <class Executor>
    static std::shared_ptr<PendingOps> of(const Executor& executor);

    // Returns the key for remove(), or 0 when the context is already shutting down, in
    // which case the caller abandons the operation itself.
    std::uint64_t add(std::weak_ptr<Abandonable> op);
    void remove(std::uint64_t key);  // an unknown key is ignored
    void abandon_all();

  private:
    std::mutex lock_;
    bool shut_down_ = false;                                   // guarded by lock_
    std::uint64_t next_key_ = 1;                               // guarded by lock_
    std::map<std::uint64_t, std::weak_ptr<Abandonable>> ops_;  // guarded by lock_
};

// An operation's place in its context's list: taken when it starts, given back when it
// completes (or, unfinished, when it is destroyed).
struct PendingEntry {
    std::shared_ptr<PendingOps> ops;
    std::uint64_t key = 0;  // 0: the context was already shutting down

    template <class Executor>
    static PendingEntry join(const Executor& executor, std::weak_ptr<Abandonable> op) {
        std::shared_ptr<PendingOps> ops = PendingOps::of(executor);
        const std::uint64_t key = ops->add(std::move(op));
        return {std::move(ops), key};
    }
    void leave() {
        if (ops) ops->remove(key);
    }
};

class PendingOpsService final : public asio::execution_context::service {
  public:
    static inline asio::execution_context::id id;

    explicit PendingOpsService(asio::execution_context& context);
    const std::shared_ptr<PendingOps>& ops() const { return ops_; }

  private:
    void shutdown() override;

    const std::shared_ptr<PendingOps> ops_ = std::make_shared<PendingOps>();
};

template <class Executor>
std::shared_ptr<PendingOps> PendingOps::of(const Executor& executor) {
    asio::execution_context& context =
        asio::query(executor, asio::execution::context_as<asio::execution_context&>);
    return asio::use_service<PendingOpsService>(context).ops();
}

// Hooks an operation to its waiter's cancellation slot (when it has one): a terminal, partial
// or total signal calls `give_up(op)`. Weak, since the slot lives in the waiter's frame,
// which the operation owns.
template <class Op, class GiveUp>
void on_cancellation(asio::cancellation_slot& slot, std::weak_ptr<Op> op, GiveUp give_up) {
    if (!slot.is_connected()) return;
    slot.assign([op = std::move(op), give_up = std::move(give_up)](asio::cancellation_type type) {
        if ((type & (asio::cancellation_type::terminal | asio::cancellation_type::partial |
                     asio::cancellation_type::total)) == asio::cancellation_type::none) {
            return;
        }
        if (const auto self = op.lock()) give_up(*self);
    });
}

}  // namespace tavelin::runtime::detail
