#pragma once

// The event channel of one watched collection: unbounded, so that the watcher's thread never
// waits for the loop; one receiving end, owned by the watch loop. Every item travels to the
// channel's strand, where the loop runs: the queue is touched on that strand only, and a
// waiting loop is woken by cancelling its timer there.
//
// Threading: WatchSender::send from any thread (never blocks); WatchReceiver on its strand.
// The executor outlives every end of the channel.

#include <chrono>
#include <memory>
#include <optional>
#include <random>
#include <utility>
#include <variant>

#include <asio/any_io_executor.hpp>
#include <asio/awaitable.hpp>
#include <asio/steady_timer.hpp>
#include <asio/strand.hpp>

#include "platform/folder_watcher.hpp"

namespace tavelin::app::effects {

using WatchItem = platform::WatchResult;

namespace detail {
struct WatchChannel;
struct WatchSenders;
}  // namespace detail

class WatchReceiver;

class WatchSender {
  public:
    // Dropped silently once the receiving end is gone.
    void send(WatchItem item) const noexcept;

  private:
    friend std::pair<WatchSender, WatchReceiver> make_watch_channel(const asio::any_io_executor& executor);
    explicit WatchSender(std::shared_ptr<detail::WatchSenders> senders) : senders_(std::move(senders)) {}
    // Shared by every copy; the last one gone tells the receiver.
    std::shared_ptr<detail::WatchSenders> senders_;
};

class WatchReceiver {
  public:
    using Strand = asio::strand<asio::any_io_executor>;
    // No sender is left and everything sent has been received.
    struct Closed {};
    // The deadline passed.
    struct Deadline {};
    using Received = std::variant<WatchItem, Closed, Deadline>;

    WatchReceiver(WatchReceiver&&) noexcept = default;
    WatchReceiver& operator=(WatchReceiver&&) = delete;
    ~WatchReceiver();

    // The next item, waiting for one; with a deadline, Deadline once it has passed. When an
    // item is there and the deadline has passed too, which of them comes is drawn at random.
    asio::awaitable<Received> receive(std::optional<std::chrono::steady_clock::time_point> deadline = {});

    const Strand& strand() const noexcept;

  private:
    friend std::pair<WatchSender, WatchReceiver> make_watch_channel(const asio::any_io_executor& executor);
    explicit WatchReceiver(std::shared_ptr<detail::WatchChannel> channel);

    std::shared_ptr<detail::WatchChannel> channel_;
    asio::steady_timer bell_;  // rung (cancelled) by a new item or the last sender's end
    std::minstd_rand coin_;
};

std::pair<WatchSender, WatchReceiver> make_watch_channel(const asio::any_io_executor& executor);

}  // namespace tavelin::app::effects
