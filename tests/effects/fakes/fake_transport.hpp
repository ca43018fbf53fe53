#pragma once

// A transport without a network, for the runtime's tests: each transfer completes, fails, hangs
// until it is cancelled or released, or sticks in a blocking call that nothing ends (what a
// transfer deaf to its token looks like at shutdown). It records the transfers that started,
// in order, and how many ran at once.
//
// Threading: execute() from any thread, like the real transport; the rest from any thread.

#include <atomic>
#include <cstddef>
#include <expected>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "core/cancel/cancel_token.hpp"
#include "core/http/records.hpp"
#include "http-curl/transport.hpp"
#include "runtime/blocking_pool.hpp"

namespace tavelin::app::effects::fakes {

namespace transfer {
struct Complete {
    http::Response response;
};
struct Fail {
    http::TransportError error;
};
// Until the token fires (Cancelled) or the test releases the URL (the release's response).
struct Hang {};
// In a blocking call that never returns; needs the blocking executor.
struct Stuck {};
}  // namespace transfer
using Behaviour = std::variant<transfer::Complete, transfer::Fail, transfer::Hang, transfer::Stuck>;

// A 200 response whose body is `body`.
http::Response ok_response(std::string body = "ok");

class FakeTransport final : public http_curl::Transport {
  public:
    // Every URL completes with ok_response() unless told otherwise.
    explicit FakeTransport(std::optional<runtime::BlockingExecutor> blocking = std::nullopt);

    // How transfers to `url` go from now on; set_default for every other URL.
    void on(const std::string& url, Behaviour behaviour);
    void set_default(Behaviour behaviour);

    // Ends the hanging transfers of `url` with `response`; how many there were.
    std::size_t release(const std::string& url, http::Response response = ok_response());

    // Transfers that have started and not ended.
    std::size_t running() const;
    // The most that ran at once.
    std::size_t most_running() const;
    // The URLs of the transfers that started, in the order they started.
    std::vector<std::string> started() const;
    bool was_started(const std::string& url) const;
    // Stuck transfers whose blocking call is running.
    std::size_t stuck() const { return stuck_->load(); }

    asio::awaitable<std::expected<http::Response, http::TransportError>> execute(
        http::TransportRequest request, cancel::CancelToken token) override;

  private:
    Behaviour behaviour_for(const std::string& url) const;
    void begin(const std::string& url);
    void end();

    const std::optional<runtime::BlockingExecutor> blocking_;
    // Shared with the blocking calls, which may outlive the transport.
    const std::shared_ptr<std::atomic<std::size_t>> stuck_ = std::make_shared<std::atomic<std::size_t>>(0);
    mutable std::mutex lock_;
    Behaviour default_;                            // guarded by lock_
    std::map<std::string, Behaviour> behaviours_;  // guarded by lock_
    struct Release {
        cancel::CancelToken token;
        std::shared_ptr<std::optional<http::Response>> response;
    };
    std::multimap<std::string, Release> hanging_;  // guarded by lock_
    std::vector<std::string> started_;             // guarded by lock_
    std::size_t running_ = 0;                      // guarded by lock_
    std::size_t most_running_ = 0;                 // guarded by lock_
};

}  // namespace tavelin::app::effects::fakes
