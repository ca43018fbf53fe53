/*
 * Senders post each item to the channel's strand, where it joins a queue and cancels the
 * receiver's timer; receive() takes from the front of the queue or sleeps on that timer. Both ends
 * and each posted handler share one WatchChannel, which therefore lives until the last of them is
 * gone. When the last sender copy goes, the WatchSenders destructor posts the closing mark behind
 * the items already sent.
 */
#include "app/effects/watch_channel.hpp"

#include <deque>
#include <system_error>

#include <asio/dispatch.hpp>
#include <asio/post.hpp>
#include <asio/redirect_error.hpp>
#include <asio/use_awaitable.hpp>

namespace tavelin::app::effects {

namespace detail {

struct WatchChannel {
    explicit WatchChannel(WatchReceiver::Strand s) : strand(std::move(s)) {}

    const WatchReceiver::Strand strand;
    // The rest is touched on the strand only.
    std::deque<WatchItem> items;
    bool closed = false;
    bool receiver_gone = false;
    asio::steady_timer* bell = nullptr;  // while the receiver waits

    void ring() {
        // Without a pending wait nothing is missed: receive() looks at the queue and at `closed`
        // before it sleeps.
        if (bell) bell->cancel();
    }
};

struct WatchSenders {
    explicit WatchSenders(std::shared_ptr<WatchChannel> c) : channel(std::move(c)) {}
    // Not copyable, so that the closing mark is posted once, by the object that the sender copies
    // share.
    WatchSenders(const WatchSenders&) = delete;
    WatchSenders& operator=(const WatchSenders&) = delete;
    // After every item of every copy: they were posted to the strand first.
    ~WatchSenders() {
        try {
            // The handler holds its own pointer to the channel, since this object is gone by the
            // time it runs.
            asio::post(channel->strand, [channel = channel] {
                channel->closed = true;
                channel->ring();
            });
        } catch (...) {
            // Out of memory: the loop then waits until the runtime ends.
        }
    }
    const std::shared_ptr<WatchChannel> channel;
};

}  // namespace detail

void WatchSender::send(WatchItem item) const noexcept {
    try {
        asio::post(senders_->channel->strand,
                   [channel = senders_->channel, item = std::move(item)]() mutable {
                       if (channel->receiver_gone) return;
                       channel->items.push_back(std::move(item));
                       channel->ring();
                   });
    } catch (...) {
        // Out of memory: this change is lost.
    }
}

WatchReceiver::WatchReceiver(std::shared_ptr<detail::WatchChannel> channel)
    : channel_(std::move(channel)), bell_(channel_->strand), coin_(std::random_device{}()) {}

WatchReceiver::~WatchReceiver() {
    if (!channel_) return;  // moved from
    try {
        // Runs at once when already on the strand, otherwise in turn behind the handlers posted
        // before it.
        asio::dispatch(channel_->strand, [channel = channel_] {
            channel->receiver_gone = true;
            channel->items.clear();
        });
    } catch (...) {
    }
}

const WatchReceiver::Strand& WatchReceiver::strand() const noexcept {
    return channel_->strand;
}

asio::awaitable<WatchReceiver::Received> WatchReceiver::receive(
    std::optional<std::chrono::steady_clock::time_point> deadline) {
    detail::WatchChannel& channel = *channel_;
    for (;;) {
        const bool due = deadline && std::chrono::steady_clock::now() >= *deadline;
        // Past the deadline an odd draw leaves the item queued for a later call, so a steady
        // stream of items cannot hold the deadline off for good.
        if (!channel.items.empty() && !(due && (coin_() & 1) != 0)) {
            WatchItem item = std::move(channel.items.front());
            channel.items.pop_front();
            co_return Received(std::in_place_index<0>, std::move(item));
        }
        if (due) co_return Deadline{};
        // Reached only with an empty queue, so items sent before the end are still delivered.
        if (channel.closed) co_return Closed{};
        bell_.expires_at(deadline ? *deadline : std::chrono::steady_clock::time_point::max());
        channel.bell = &bell_;
        std::error_code rung;  // cancelled: an item or the end came; otherwise the deadline
        co_await bell_.async_wait(asio::redirect_error(asio::use_awaitable, rung));
        // `rung` is not looked at: the next round finds out from the queue, the clock and `closed`
        // why the wait ended.
        channel.bell = nullptr;
    }
}

std::pair<WatchSender, WatchReceiver> make_watch_channel(const asio::any_io_executor& executor) {
    auto channel = std::make_shared<detail::WatchChannel>(asio::make_strand(executor));
    return {WatchSender(std::make_shared<detail::WatchSenders>(channel)), WatchReceiver(channel)};
}

}  // namespace tavelin::app::effects
