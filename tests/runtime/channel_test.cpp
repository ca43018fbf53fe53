/*
 * Checks that a channel keeps the order of each sender when several threads send, and that sending
 * reports failure once the receiver is destroyed.
 */
#include "runtime/channel.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <vector>

namespace tavelin::runtime {
namespace {

TEST(Channel, KeepsEachSendersOrderAcrossThreads) {
    auto [tx, rx] = make_channel<std::pair<int, int>>();
    constexpr int per_sender = 2000;
    std::vector<std::thread> senders;
    for (int s = 0; s < 4; ++s)
        senders.emplace_back([tx = tx, s] {
            for (int i = 0; i < per_sender; ++i) tx.send({s, i});
        });
    // All senders are done before the first receive, so an empty result means the end and not a
    // pause.
    for (auto& t : senders) t.join();
    std::vector<int> next(4, 0);
    int received = 0;
    while (auto item = rx.try_receive()) {
        // Items from different senders may mix, so each sender has its own counter: after {2, 0}
        // the next item from sender 2 must be {2, 1}.
        EXPECT_EQ(item->second, next[item->first]++);
        ++received;
    }
    EXPECT_EQ(received, 4 * per_sender);
}

TEST(Channel, DropsWhatIsSentAfterTheReceiverHasGone) {
    // Kept on the heap so that reset() can destroy the receiver while the copied sender lives on.
    auto channel = std::make_unique<std::pair<Sender<int>, Receiver<int>>>(make_channel<int>());
    Sender<int> tx = channel->first;
    EXPECT_TRUE(tx.send(1));
    channel.reset();
    EXPECT_FALSE(tx.send(2));
}

}  // namespace
}  // namespace tavelin::runtime
