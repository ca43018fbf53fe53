#pragma once

// Waiting for a CancelToken inside the runtime: an Asio operation over
// CancelToken::on_cancel.
//
// The wait completes (with no error) when the token is cancelled, at once when it already
// is. It supports Asio's per-operation cancellation: on a cancellation signal it drops its
// registration at once, so the token's list no longer holds it, and completes with
// asio::error::operation_aborted. This is how a race loser waiting on a token leaves the
// token (runtime/race.hpp). As for every Asio operation, the signal must be emitted in
// step with the waiting coroutine (on its strand); the wake-up itself may come from any
// thread. The handler is always resumed through its own executor, never inline.
//
// Ownership: the token's wake-up owns the wait (it may run on the cancelling thread after
// the waiter gave up, so it must not borrow anything); the wait owns the handler. If the
// runtime is destroyed first, the wait is abandoned (runtime/pending_ops.hpp).

#include "core/cancel/cancel_token.hpp"
#include "runtime/pending_ops.hpp"

#include <asio/associated_cancellation_slot.hpp>
#include <asio/associated_executor.hpp>
#include <asio/async_result.hpp>
#include <asio/awaitable.hpp>
#include <asio/cancellation_type.hpp>
#include <asio/error.hpp>
#include <asio/execution.hpp>
#include <asio/post.hpp>
#include <asio/prefer.hpp>
#include <asio/query.hpp>

#include <memory>
#include <mutex>
#include <optional>
#include <system_error>
#include <type_traits>
#include <utility>

namespace tavelin::runtime {

namespace detail {

template <class Handler>
class CancelWait final : public Abandonable, public std::enable_shared_from_this<CancelWait<Handler>> {
    using WorkExecutor = std::decay_t<decltype(asio::prefer(
        std::declval<asio::associated_executor_t<Handler>>(), asio::execution::outstanding_work.tracked))>;

  public:
    explicit CancelWait(Handler handler)
        : work_(asio::prefer(asio::get_associated_executor(handler),
                             asio::execution::outstanding_work.tracked)),
          slot_(asio::get_associated_cancellation_slot(handler)),
          handler_(std::move(handler)) {}

    // Runs in the initiating call, in step with the waiter.
    void start(const cancel::CancelToken& token) {
        PendingEntry entry = PendingEntry::join(*work_, this->weak_from_this());
        const bool joined = entry.key != 0;
        {
            const std::lock_guard guard(lock_);
            pending_ = std::move(entry);
        }
        if (!joined) {
            abandon();
            return;
        }
        on_cancellation(slot_, this->weak_from_this(),
                        [](CancelWait& self) { self.complete(asio::error::operation_aborted); });
        // Outside our lock: an already cancelled token calls the wake-up right here.
        cancel::CancelToken::Registration registration =
            token.on_cancel([self = this->shared_from_this()] { self->complete({}); });
        const std::lock_guard guard(lock_);
        if (!done_) registration_ = std::move(registration);
        // Otherwise the registration is stale and is dropped after the lock is released.
    }

    ~CancelWait() {
        // Dropped unfinished because its token went away with nobody left to cancel it.
        if (!done_) pending_.leave();
    }
    CancelWait(const CancelWait&) = delete;
    CancelWait& operator=(const CancelWait&) = delete;

    void abandon() noexcept override {
        std::optional<Handler> handler;
        cancel::CancelToken::Registration registration;
        {
            const std::lock_guard guard(lock_);
            if (done_) return;
            done_ = true;
            // Handlers can be moved but not assigned.
            if (handler_) handler.emplace(std::move(*handler_));
            handler_.reset();
            registration = std::move(registration_);
            work_.reset();
        }
        // Unlocked, in this order: leave the token's list, then unwind the waiter.
        registration.reset();
        handler.reset();
    }

  private:
    // From the token's wake-up (any thread) or from the cancellation slot (the waiter's
    // strand); the first call wins.
    void complete(std::error_code error) {
        cancel::CancelToken::Registration registration;
        {
            const std::lock_guard guard(lock_);
            if (done_) return;
            done_ = true;
            registration = std::move(registration_);
            pending_.leave();
            // Posted under the lock so that the context cannot finish shutting down between
            // our decision and the post (its shutdown takes this lock to abandon us first).
            asio::post(*work_, [handler = std::move(*handler_), slot = slot_, error]() mutable {
                slot.clear();  // in step with the waiter, before it can start another operation
                std::move(handler)(error);
            });
            handler_.reset();
            work_.reset();
        }
        // Unlocked: this takes the token's lock; on a wake-up it finds nothing to remove.
        registration.reset();
    }

    std::mutex lock_;
    std::optional<WorkExecutor> work_;                // guarded by lock_
    asio::cancellation_slot slot_;                    // set before sharing
    std::optional<Handler> handler_;                  // guarded by lock_
    cancel::CancelToken::Registration registration_;  // guarded by lock_
    PendingEntry pending_;                            // guarded by lock_
    bool done_ = false;                               // guarded by lock_
};

struct InitiateCancelWait {
    template <class Handler>
    void operator()(Handler&& handler, cancel::CancelToken token) const {
        const auto wait = std::make_shared<CancelWait<std::decay_t<Handler>>>(std::forward<Handler>(handler));
        wait->start(token);
        // `token` ends here: the wait does not keep the token alive.
    }
};

}  // namespace detail

// The Asio operation: completes with no error when `token` is cancelled, with
// operation_aborted when the operation is cancelled first.
template <class CompletionToken>
auto async_wait_cancelled(cancel::CancelToken token, CompletionToken&& completion) {
    return asio::async_initiate<CompletionToken, void(std::error_code)>(detail::InitiateCancelWait{},
                                                                        completion, std::move(token));
}

// The awaitable form of a CancelToken: completes once the token is cancelled, at
// once when it already is. Cancelled itself (a race loser), it ends with
// asio::error::operation_aborted, thrown as asio does for every cancelled operation.
asio::awaitable<void> cancelled(cancel::CancelToken token);

}  // namespace tavelin::runtime
