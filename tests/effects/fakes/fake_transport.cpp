/*
 * Plays out each transfer by a behaviour looked up by URL: a response or an error at once, a
 * blocking call without end, or a wait for cancellation or release. execute() copies the behaviour
 * when it starts and counts the transfer as running until its coroutine ends. A hanging transfer
 * registers a token and a shared response slot under its URL; release() fills the slot, removes
 * the entry and fires the token, and the transfer wakes to return that response. One mutex guards
 * the maps, counters and start list, and it is not held across a co_await.
 */
#include "tests/effects/fakes/fake_transport.hpp"

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <thread>
#include <utility>

#include "runtime/blocking.hpp"
#include "runtime/cancel_wait.hpp"
#include "runtime/race.hpp"

namespace tavelin::app::effects::fakes {

namespace {

using Outcome = std::expected<http::Response, http::TransportError>;

Outcome cancelled_outcome() {
    return std::unexpected(http::TransportError{http::transport_error::Cancelled{}});
}

// Ends a running transfer's count however its coroutine ends, unwound at shutdown included.
class Running {
  public:
    explicit Running(std::function<void()> end) : end_(std::move(end)) {}
    // A copy would run `end_` a second time and take one transfer off the count twice.
    Running(const Running&) = delete;
    Running& operator=(const Running&) = delete;
    ~Running() { end_(); }

  private:
    std::function<void()> end_;
};

}  // namespace

http::Response ok_response(std::string body) {
    http::Response response;
    response.status = 200;
    response.reason = "OK";
    response.http_version = "HTTP/1.1";
    response.headers = {{"Content-Type", "text/plain"}};
    // Taken before the next statement moves `body` away.
    response.size = body.size();
    response.body = http::response_body::InMemory{std::make_shared<const std::string>(std::move(body))};
    return response;
}

// Only Stuck uses the executor, so tests without that behaviour may leave it out.
FakeTransport::FakeTransport(std::optional<runtime::BlockingExecutor> blocking)
    : blocking_(std::move(blocking)), default_(transfer::Complete{ok_response()}) {}

void FakeTransport::on(const std::string& url, Behaviour behaviour) {
    const std::lock_guard guard(lock_);
    // Replaces an earlier behaviour for the URL. Transfers already started keep the copy they
    // took.
    behaviours_.insert_or_assign(url, std::move(behaviour));
}

void FakeTransport::set_default(Behaviour behaviour) {
    const std::lock_guard guard(lock_);
    default_ = std::move(behaviour);
}

std::size_t FakeTransport::release(const std::string& url, http::Response response) {
    std::vector<cancel::CancelToken> woken;
    {
        const std::lock_guard guard(lock_);
        // Several transfers may hang on one URL, and all of them get the response. One that
        // registers later is not affected: it waits for the next release().
        const auto [first, last] = hanging_.equal_range(url);
        for (auto it = first; it != last; ++it) {
            *it->second.response = response;
            // Copies of the tokens, because the entries are erased before the tokens are fired.
            woken.push_back(it->second.token);
        }
        hanging_.erase(first, last);
    }
    // Unlocked: a wake-up may resume the transfer on this thread's post.
    for (const cancel::CancelToken& token : woken) token.cancel();
    return woken.size();
}

std::size_t FakeTransport::running() const {
    const std::lock_guard guard(lock_);
    return running_;
}

std::size_t FakeTransport::most_running() const {
    const std::lock_guard guard(lock_);
    return most_running_;
}

std::vector<std::string> FakeTransport::started() const {
    const std::lock_guard guard(lock_);
    return started_;
}

bool FakeTransport::was_started(const std::string& url) const {
    const std::lock_guard guard(lock_);
    return std::ranges::find(started_, url) != started_.end();
}

Behaviour FakeTransport::behaviour_for(const std::string& url) const {
    const std::lock_guard guard(lock_);
    const auto it = behaviours_.find(url);
    return it != behaviours_.end() ? it->second : default_;
}

void FakeTransport::begin(const std::string& url) {
    const std::lock_guard guard(lock_);
    started_.push_back(url);
    ++running_;
    // The peak does not fall when transfers end: two start, one ends, one more starts, and it is
    // still 2.
    most_running_ = std::max(most_running_, running_);
}

void FakeTransport::end() {
    const std::lock_guard guard(lock_);
    --running_;
}

// g++ 12 at -O2 pairs Asio's coroutine-frame operator delete with the aligned_alloc inside its
// operator new and warns of a mismatch that is not there.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
asio::awaitable<Outcome> FakeTransport::execute(http::TransportRequest request, cancel::CancelToken token) {
    const std::string url = request.url;
    const Behaviour behaviour = behaviour_for(url);
    begin(url);
    // Declared before the lock guards further down. Locals are destroyed in reverse order, so
    // `lock_` is free again when end() locks it; the other order would deadlock.
    const Running running([this] { end(); });

    if (const auto* complete = std::get_if<transfer::Complete>(&behaviour)) {
        // The token is looked at once, here; Fail below does not look at it at all.
        if (token.is_cancelled()) co_return cancelled_outcome();
        co_return complete->response;
    }
    if (const auto* fail = std::get_if<transfer::Fail>(&behaviour)) co_return std::unexpected(fail->error);
    if (std::holds_alternative<transfer::Stuck>(behaviour)) {
        // Owns nothing of the test: at shutdown it is abandoned, still sleeping.
        auto stuck = [count = stuck_] {
            // Counted inside the call, so stuck() rises when it really runs, not when it is
            // queued.
            count->fetch_add(1);
            while (true) std::this_thread::sleep_for(std::chrono::hours(1));
        };
        co_await runtime::spawn_blocking(*blocking_, std::move(stuck));
        co_return cancelled_outcome();
    }

    // A token of its own, apart from the caller's, lets the race below tell a release from a
    // cancellation.
    Release release{cancel::CancelToken(), std::make_shared<std::optional<http::Response>>()};
    {
        const std::lock_guard guard(lock_);
        hanging_.emplace(url, release);
    }
    auto outcome = co_await runtime::race(runtime::cancelled(token), runtime::cancelled(release.token));
    if (outcome.index() == 0) {
        const std::lock_guard guard(lock_);
        const auto [first, last] = hanging_.equal_range(url);
        for (auto it = first; it != last; ++it) {
            // Other transfers may hang on the same URL, so the token picks out this one's entry.
            // If release() has already taken it, nothing matches and the outcome is still
            // Cancelled.
            if (it->second.token == release.token) {
                hanging_.erase(it);
                break;
            }
        }
        co_return cancelled_outcome();
    }
    const std::lock_guard guard(lock_);  // release() wrote the response under the lock
    // The slot is filled by now, since release() writes it before firing this token.
    co_return **release.response;
}
#pragma GCC diagnostic pop

}  // namespace tavelin::app::effects::fakes
