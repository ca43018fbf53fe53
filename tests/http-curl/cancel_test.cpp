// Cancelling a send: the task ends at once, and the abandoned transfer stops on its own.

#include <chrono>
#include <filesystem>
#include <future>
#include <string>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "tests/http-curl/transport_fixture.hpp"
#include "tests/support/raw_server.hpp"

namespace tavelin::http_curl {
namespace {

using namespace std::chrono_literals;
using test::request;
namespace te = http::transport_error;

// Generous guards against a hang, far below the drip's 30 s; never a measure of speed.
constexpr auto guard = 20s;

// Whether `done` came true within the guard.
template <class Predicate>
bool eventually(Predicate done) {
    const auto until = std::chrono::steady_clock::now() + guard;
    while (!done()) {
        if (std::chrono::steady_clock::now() > until) return false;
        std::this_thread::sleep_for(5ms);
    }
    return true;
}

// Announces a large body and drips it, a byte every 50 ms for 30 s, until the client goes.
class Drip {
  public:
    Drip()
        : raw_([this](test_support::RawConnection& connection) {
              if (!connection.read_request()) return;
              if (!connection.send("HTTP/1.1 200 OK\r\nContent-Length: 1000000\r\n\r\n")) return;
              const auto end = std::chrono::steady_clock::now() + 30s;
              while (std::chrono::steady_clock::now() < end && !connection.stopping()) {
                  if (!connection.send("x") || connection.peer_closed()) {
                      closed_.set();
                      return;
                  }
                  dripping_.set();
                  std::this_thread::sleep_for(50ms);
              }
          }) {}

    std::string url() const { return raw_.url("/drip"); }
    const test_support::Event& dripping() const { return dripping_; }
    const test_support::Event& closed() const { return closed_; }

  private:
    test_support::Event dripping_;
    test_support::Event closed_;
    test_support::RawServer raw_;  // last: stopped before the events go
};

class Cancel : public test::TransportTest {};

TEST_F(Cancel, DuringASlowBodyEndsAtOnceAndTheTransferStops) {
    const test::ScratchDir tmp;
    const test::ScopedTmpdir tmpdir(tmp.path());
    Drip drip;
    cancel::CancelToken token;
    http::TransportRequest get = request("GET", drip.url());
    get.options.max_body_in_memory = 0;  // so that the partial body sits in a temporary file
    std::future<test::Outcome> running = start(std::move(get), token);

    ASSERT_TRUE(drip.dripping().wait_for(guard));
    ASSERT_TRUE(eventually([&] { return !std::filesystem::is_empty(tmp.path()); }));
    token.cancel();
    ASSERT_EQ(running.wait_for(guard), std::future_status::ready) << "well before the drip ends";
    const test::Outcome outcome = running.get();
    ASSERT_FALSE(outcome);
    EXPECT_EQ(outcome.error(), http::TransportError{te::Cancelled{}});
    EXPECT_EQ(outcome.error().display(), "cancelled");

    // The abandoned transfer notices at its next progress call: the server sees the client go,
    // and the partial body's file is deleted.
    EXPECT_TRUE(drip.closed().wait_for(guard));
    EXPECT_TRUE(eventually([&] { return std::filesystem::is_empty(tmp.path()); }));
}

TEST_F(Cancel, BeforeTheFirstPollStillEndsCancelled) {
    Drip drip;
    cancel::CancelToken token;
    token.cancel();
    const test::Outcome outcome = send(request("GET", drip.url()), token);
    ASSERT_FALSE(outcome);
    EXPECT_EQ(outcome.error(), http::TransportError{te::Cancelled{}});
}

// Dropping the task without a cancel abandons only the result: the transfer runs to its end.
TEST_F(Cancel, OtherSendsGoOnWhileOneIsCancelled) {
    Drip drip;
    test_support::RawServer quick([](test_support::RawConnection& connection) {
        if (connection.read_request()) connection.send("HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok");
    });
    cancel::CancelToken slow_token;
    std::future<test::Outcome> slow = start(request("GET", drip.url()), slow_token);
    ASSERT_TRUE(drip.dripping().wait_for(guard));
    slow_token.cancel();
    const test::Outcome quick_outcome = send(request("GET", quick.url("/")));
    ASSERT_TRUE(quick_outcome) << quick_outcome.error().display();
    EXPECT_EQ(test::body_bytes(quick_outcome->body), "ok");
    ASSERT_EQ(slow.wait_for(guard), std::future_status::ready);
    EXPECT_EQ(slow.get().error(), http::TransportError{te::Cancelled{}});
}

}  // namespace
}  // namespace tavelin::http_curl
