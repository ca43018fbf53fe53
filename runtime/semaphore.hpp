#pragma once

// A counting semaphore for tasks: the windowed program's request limiter.
//
// acquire() completes with a Permit, at once while permits are free, otherwise in first-come
// order as permits are given back; the Permit gives its permit back when destroyed. An
// acquire supports Asio's per-operation cancellation, so racing it against a cancel token
// (runtime/race.hpp, runtime/cancel_wait.hpp) takes the loser out of the queue at once; a
// cancelled acquire ends with asio::error::operation_aborted and takes no permit.
//
// The semaphore lives in a shared_ptr (create()): every Permit and every waiting acquire
// keeps it alive, so the limiter can be replaced while permits of the old one are out.
// Every member may be called from any thread.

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

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <system_error>
#include <type_traits>
#include <utility>

namespace tavelin::runtime {

class Semaphore;
namespace detail {
template <class Handler>
class SemaphoreAcquire;
}  // namespace detail

// One permit of a Semaphore, given back when destroyed (or by release()).
class Permit {
  public:
    Permit() = default;
    Permit(Permit&& other) noexcept = default;
    Permit& operator=(Permit&& other) noexcept;
    Permit(const Permit&) = delete;
    Permit& operator=(const Permit&) = delete;
    ~Permit() { release(); }

    explicit operator bool() const noexcept { return owner_ != nullptr; }
    void release() noexcept;

  private:
    friend class Semaphore;
    template <class Handler>
    friend class detail::SemaphoreAcquire;
    explicit Permit(std::shared_ptr<Semaphore> owner) : owner_(std::move(owner)) {}
    std::shared_ptr<Semaphore> owner_;
};

namespace detail {
class SemaphoreWaiter : public Abandonable {
  public:
    // Hands a permit to the waiter; one that already gave up lets it go, which passes it on.
    virtual void grant(Permit permit) noexcept = 0;

  protected:
    ~SemaphoreWaiter() = default;
};
}  // namespace detail

class Semaphore : public std::enable_shared_from_this<Semaphore> {
    struct Private {};

  public:
    static std::shared_ptr<Semaphore> create(std::size_t permits);
    Semaphore(Private, std::size_t permits) : available_(permits) {}

    // The Asio operation, signature void(std::error_code, Permit).
    template <class CompletionToken>
    auto async_acquire(CompletionToken&& completion);
    // The awaitable form; throws asio::error::operation_aborted when cancelled.
    asio::awaitable<Permit> acquire();
    // A permit when one is free and nobody is queued before us.
    std::optional<Permit> try_acquire();

    std::size_t available() const;
    std::size_t waiting() const;

  private:
    friend class Permit;
    template <class Handler>
    friend class detail::SemaphoreAcquire;

    static void release(std::shared_ptr<Semaphore> self) noexcept;
    // Takes a permit now (true), or queues the waiter (false).
    bool take_or_queue(const std::shared_ptr<detail::SemaphoreWaiter>& waiter);
    void dequeue(const detail::SemaphoreWaiter* waiter);

    mutable std::mutex lock_;
    std::size_t available_;                                       // guarded by lock_
    std::deque<std::shared_ptr<detail::SemaphoreWaiter>> queue_;  // guarded by lock_
};

namespace detail {

template <class Handler>
class SemaphoreAcquire final : public SemaphoreWaiter,
                               public std::enable_shared_from_this<SemaphoreAcquire<Handler>> {
    using WorkExecutor = std::decay_t<decltype(asio::prefer(
        std::declval<asio::associated_executor_t<Handler>>(), asio::execution::outstanding_work.tracked))>;

  public:
    SemaphoreAcquire(Handler handler, std::shared_ptr<Semaphore> semaphore)
        : semaphore_(std::move(semaphore)),
          work_(asio::prefer(asio::get_associated_executor(handler),
                             asio::execution::outstanding_work.tracked)),
          slot_(asio::get_associated_cancellation_slot(handler)),
          handler_(std::move(handler)) {}
    ~SemaphoreAcquire() {
        if (!done_) pending_.leave();
    }
    SemaphoreAcquire(const SemaphoreAcquire&) = delete;
    SemaphoreAcquire& operator=(const SemaphoreAcquire&) = delete;

    // Runs in the initiating call, in step with the waiter.
    void start() {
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
        on_cancellation(slot_, this->weak_from_this(), [](SemaphoreAcquire& self) { self.give_up(); });
        if (semaphore_->take_or_queue(this->shared_from_this())) grant(Permit(semaphore_));
    }

    void grant(Permit permit) noexcept override {
        const std::lock_guard guard(lock_);
        if (done_) return;  // `permit`, a parameter, goes back after the lock is released
        finish({}, std::move(permit));
    }

    void abandon() noexcept override {
        std::optional<Handler> handler;
        {
            const std::lock_guard guard(lock_);
            if (done_) return;
            done_ = true;
            if (handler_) handler.emplace(std::move(*handler_));
            handler_.reset();
            work_.reset();
        }
        semaphore_->dequeue(this);
        handler.reset();  // unwinds the waiter, unlocked
    }

  private:
    void give_up() {
        const std::lock_guard guard(lock_);
        if (done_) return;
        semaphore_->dequeue(this);  // lock order: this acquire, then the semaphore
        finish(asio::error::operation_aborted, Permit());
    }

    // Holding lock_: posted under it so that the context cannot finish shutting down
    // between our decision and the post (its shutdown takes the lock to abandon us first).
    void finish(std::error_code error, Permit permit) {
        done_ = true;
        pending_.leave();
        asio::post(*work_, [handler = std::move(*handler_), slot = slot_, error,
                            permit = std::move(permit)]() mutable {
            slot.clear();
            std::move(handler)(error, std::move(permit));
        });
        handler_.reset();
        work_.reset();
    }

    const std::shared_ptr<Semaphore> semaphore_;  // kept alive while waiting
    std::mutex lock_;
    std::optional<WorkExecutor> work_;  // guarded by lock_
    asio::cancellation_slot slot_;      // set before sharing
    std::optional<Handler> handler_;    // guarded by lock_
    PendingEntry pending_;              // guarded by lock_
    bool done_ = false;                 // guarded by lock_
};

struct InitiateAcquire {
    template <class Handler>
    void operator()(Handler&& handler, std::shared_ptr<Semaphore> semaphore) const {
        const auto op = std::make_shared<SemaphoreAcquire<std::decay_t<Handler>>>(
            std::forward<Handler>(handler), std::move(semaphore));
        op->start();
    }
};

}  // namespace detail

template <class CompletionToken>
auto Semaphore::async_acquire(CompletionToken&& completion) {
    return asio::async_initiate<CompletionToken, void(std::error_code, Permit)>(
        detail::InitiateAcquire{}, completion, shared_from_this());
}

}  // namespace tavelin::runtime
