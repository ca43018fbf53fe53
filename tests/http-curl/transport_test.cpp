/*
 * Checks what a caller may expect of the Transport interface, using an implementation that answers
 * without any network. Calling execute() only makes a task; its body runs once the task is awaited
 * and ends in a response or an error. run() makes such a task and either drops it or drives it to
 * its end on an io_context of its own.
 */
#include "http-curl/transport.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <utility>

#include <asio/co_spawn.hpp>
#include <asio/detached.hpp>
#include <asio/io_context.hpp>

namespace tavelin::http_curl {
namespace {

using http::Response;
using http::TransportError;
using http::TransportRequest;
namespace transport_error = http::transport_error;

// Answers with the request's URL as the effective URL, or Cancelled when the token already fired.
class EchoTransport final : public Transport {
  public:
    int started = 0;

    asio::awaitable<std::expected<Response, TransportError>> execute(TransportRequest request,
                                                                     cancel::CancelToken token) override {
        // Inside the coroutine body, so it counts tasks that began to run, not calls of execute().
        ++started;
        if (token.is_cancelled()) co_return std::unexpected(TransportError{transport_error::Cancelled{}});
        Response response;
        response.status = 204;
        response.effective_url = std::move(request.url);
        co_return response;
    }
};

std::optional<std::expected<Response, TransportError>> run(std::shared_ptr<Transport> transport,
                                                           cancel::CancelToken token,
                                                           bool drop_unawaited = false) {
    asio::io_context io;
    std::optional<std::expected<Response, TransportError>> result;
    auto task = transport->execute(TransportRequest{.url = "http://example.test/"}, token);
    // Returning here destroys the task without it ever being awaited, and the result stays empty.
    if (drop_unawaited) return result;
    asio::co_spawn(
        io,
        [&, task = std::move(task)]() mutable -> asio::awaitable<void> { result = co_await std::move(task); },
        asio::detached);
    // Returns once the coroutine has finished and no work is left. That makes it sound for the
    // lambda to hold references to locals, and result is set by then.
    io.run();
    return result;
}

TEST(TransportInterface, TaskRunsOnlyWhenAwaited) {
    const auto echo = std::make_shared<EchoTransport>();
    EXPECT_FALSE(run(echo, cancel::CancelToken::new_(), /*drop_unawaited=*/true).has_value());
    EXPECT_EQ(echo->started, 0);

    const auto result = run(echo, cancel::CancelToken::new_());
    EXPECT_EQ(echo->started, 1);
    ASSERT_TRUE(result.has_value() && result->has_value());
    EXPECT_EQ((*result)->effective_url, "http://example.test/");

    const cancel::CancelToken cancelled;
    // Fired before the call, so the first check in the body already sees it.
    cancelled.cancel();
    const auto failed = run(echo, cancelled);
    ASSERT_TRUE(failed.has_value() && !failed->has_value());
    EXPECT_EQ(failed->error().display(), "cancelled");
}

}  // namespace
}  // namespace tavelin::http_curl
