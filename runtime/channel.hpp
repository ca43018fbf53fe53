#pragma once

// An unbounded first-in-first-out channel with any number of sending ends and one receiving
// end: how background tasks hand their results to the UI thread. Sending never blocks and
// never fails visibly: once the receiving end is gone, what is sent is dropped.
//
// Threading: Sender::send from any thread; Receiver members on the receiver's thread only.

#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

namespace tavelin::runtime {

namespace detail {
template <class T>
struct ChannelState {
    std::mutex lock;
    std::deque<T> items;         // guarded by lock
    bool receiver_gone = false;  // guarded by lock
};
}  // namespace detail

template <class T>
class Sender;
template <class T>
class Receiver;
template <class T>
std::pair<Sender<T>, Receiver<T>> make_channel();

template <class T>
class Sender {
  public:
    // Whether the item was queued (false: the receiving end is gone and the item was dropped).
    bool send(T item) const {
        const std::lock_guard guard(state_->lock);
        if (state_->receiver_gone) return false;
        state_->items.push_back(std::move(item));
        return true;
    }

  private:
    friend std::pair<Sender<T>, Receiver<T>> make_channel<T>();
    explicit Sender(std::shared_ptr<detail::ChannelState<T>> state) : state_(std::move(state)) {}
    std::shared_ptr<detail::ChannelState<T>> state_;
};

template <class T>
class Receiver {
  public:
    Receiver(Receiver&&) noexcept = default;
    Receiver& operator=(Receiver&&) noexcept = default;
    Receiver(const Receiver&) = delete;
    Receiver& operator=(const Receiver&) = delete;
    ~Receiver() { close(); }

    // The oldest waiting item, without waiting for one.
    std::optional<T> try_receive() {
        const std::lock_guard guard(state_->lock);
        if (state_->items.empty()) return std::nullopt;
        std::optional<T> item(std::move(state_->items.front()));
        state_->items.pop_front();
        return item;
    }

  private:
    friend std::pair<Sender<T>, Receiver<T>> make_channel<T>();
    explicit Receiver(std::shared_ptr<detail::ChannelState<T>> state) : state_(std::move(state)) {}

    void close() noexcept {
        if (!state_) return;
        std::deque<T> dropped;
        {
            const std::lock_guard guard(state_->lock);
            state_->receiver_gone = true;
            dropped.swap(state_->items);
        }
        // Destroyed outside the lock: an item may own a sender of this same channel.
    }

    std::shared_ptr<detail::ChannelState<T>> state_;
};

template <class T>
std::pair<Sender<T>, Receiver<T>> make_channel() {
    auto state = std::make_shared<detail::ChannelState<T>>();
    return {Sender<T>(state), Receiver<T>(state)};
}

}  // namespace tavelin::runtime
