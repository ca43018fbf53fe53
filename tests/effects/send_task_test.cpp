// Sending through the whole windowed runtime with the real libcurl transport: the reducer's
// send, the send task, the transfer to a server on 127.0.0.1 and the result applied by a drain.

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/effects/app.hpp"
#include "http-curl/curl_transport.hpp"
#include "http-curl/handles.hpp"
#include "tests/effects/fakes/capturing_logger.hpp"
#include "tests/effects/fakes/fake_ui_context.hpp"
#include "tests/effects/fakes/harness.hpp"
#include "tests/support/http_server.hpp"
#include "tests/support/raw_server.hpp"

namespace tavelin::app::effects {
namespace {

using fakes::drain_until;

// Only the user interface and the logger are fakes; the transport, the runtime and the servers are
// real. Posted results take effect when the test drains them on its own thread.
class CurlSend : public ::testing::Test {
  protected:
    // libcurl's global set-up has to come before any handle is made. This runs once, ahead of the
    // first fixture constructor, where the transport is created.
    static void SetUpTestSuite() { http_curl::global_init(); }

    CurlSend() {
        app = App::create(
            runtime, ui,
            Services{.transport = std::make_shared<http_curl::CurlTransport>(runtime.blocking_executor()),
                     .dirs = {},
                     .dialogs = {},
                     .log = log});
        // The servers are on 127.0.0.1: no proxy from the environment.
        Settings settings;
        settings.proxy_mode = ProxyMode::None;
        app->dispatch(action::SettingsLoaded{settings});
    }

    void send_to(const std::string& url) {
        // A new tab goes to the end of the list, so back() is the one just made.
        app->dispatch(action::NewTab{});
        const TabId tab = app->state().tabs.back().id;
        app->dispatch(action::UrlEdited{.tab = tab, .text = url});
        app->dispatch(action::Send{tab});
        // The reducer marks the tab as in flight during dispatch. A URL it refuses therefore shows
        // here with its error, and not later as a wait that runs out.
        ASSERT_TRUE(app->state().tabs.back().in_flight.has_value())
            << app->state().tabs.back().error.value_or("");
    }

    // The results the drains have applied so far.
    std::vector<std::string> results() const {
        // Taken from the log and not from the tabs, because a result that the reducer drops leaves
        // no trace in the state.
        std::vector<std::string> out;
        for (const fakes::CapturedEvent& event : log->events("action")) {
            const std::string text = event.field("action").value_or("");
            if (text.starts_with("ResponseReceived")) out.push_back(text);
        }
        return out;
    }

    // Declared before the app and so destroyed after it: the app and its transport use this
    // runtime's executors.
    runtime::Runtime runtime = fakes::make_runtime();
    const std::shared_ptr<fakes::FakeUiContext> ui = std::make_shared<fakes::FakeUiContext>();
    const std::shared_ptr<fakes::CapturingLogger> log = std::make_shared<fakes::CapturingLogger>();
    std::unique_ptr<App> app;
};

TEST_F(CurlSend, AResponseFromARealServerReachesTheTab) {
    test_support::HttpServer http;
    // The route is set before the server starts, so no request can come too early for it.
    http.server().Get("/hello", [](const httplib::Request&, httplib::Response& res) {
        res.set_content("hi there", "text/plain");
    });
    ASSERT_TRUE(http.start().has_value());
    send_to(http.url("/hello"));

    ASSERT_TRUE(drain_until(*app, [](const AppState& state) { return !state.tabs.front().in_flight; }));

    // The reference is taken after the draining, as actions applied in between could move the
    // tabs.
    const Tab& tab = app->state().tabs.front();
    ASSERT_TRUE(tab.response.has_value()) << tab.error.value_or("");
    EXPECT_EQ(tab.response->response.status, 200);
    const auto* body = std::get_if<http::response_body::InMemory>(&tab.response->response.body);
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(*body->bytes, "hi there");
    EXPECT_EQ(results().size(), 1U);
    // At least one and not exactly one, since other actions may ask for frames too.
    EXPECT_GE(ui->repaints(), 1U) << "a posted result asks for a frame";
}

TEST_F(CurlSend, CancellingDuringATransferPostsOneCancelledResult) {
    // Declared before the server, whose handler refers to it, so that it outlives the server.
    test_support::Event connected;
    // Reads the request and never answers, which keeps the transfer open until the client closes
    // the connection.
    test_support::RawServer silent([&connected](test_support::RawConnection& connection) {
        if (!connection.read_request()) return;
        connected.set();
        connection.wait_for_close();
    });
    send_to(silent.url("/never"));
    // Waits until the server has read the request. A cancel sent earlier could hit a send that has
    // not reached the network, which is another path.
    ASSERT_TRUE(connected.wait_for(std::chrono::milliseconds(fakes::hang_guard)));

    app->dispatch(action::Cancel{app->state().tabs.front().id});
    // Waits for the log and not for the tab, because the tab shows its cancel without needing the
    // transport's result.
    ASSERT_TRUE(fakes::eventually([&] {
        app->drain_actions();
        return !results().empty();
    }));
    const std::vector<std::string> texts = results();
    ASSERT_EQ(texts.size(), 1U);
    EXPECT_NE(texts[0].find("Cancelled"), std::string::npos) << texts[0];
    // The reducer dropped the late result: the tab shows its cancel, no response.
    EXPECT_FALSE(app->state().tabs.front().response.has_value());
    EXPECT_EQ(app->state().tabs.front().error, "Cancelled");
}

}  // namespace
}  // namespace tavelin::app::effects
