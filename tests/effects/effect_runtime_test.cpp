// The effect runtime on its own: the request limiter and its replacement, the watcher map, the
// kinds carried out at once, and the kinds dropped without per-user folders or after stop().

#include <algorithm>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "app/effects/effect_runtime.hpp"
#include "app/model/debug_text.hpp"
#include "app/model/request_limit.hpp"
#include "tests/effects/fakes/fake_transport.hpp"
#include "tests/effects/fakes/fake_ui_context.hpp"
#include "tests/effects/fakes/harness.hpp"

namespace tavelin::app::effects {
namespace {

using fakes::eventually;
using fakes::FakeTransport;
using fakes::FakeUiContext;

std::string url_of(TabId tab) {
    return "http://127.0.0.1:9/" + std::to_string(tab);
}

// A test calls start() first, since `effects` and `actions` are empty until then, and then send()
// or effects->run(). Results arrive through collect() or response_for(), which gather them in
// `posted`.
class EffectRuntimeTest : public ::testing::Test {
  protected:
    // The defaults give the limit in force before settings are read, no per-user folders, and the
    // runtime's own choice of watcher.
    void start(std::uint64_t permits = EffectRuntime::initial_request_limit,
               std::optional<platform::AppDirs> dirs = std::nullopt, WatchStarter watch = {}) {
        auto [runtime_effects, receiver] =
            EffectRuntime::create(runtime, ui, Services{.transport = transport, .dirs = std::move(dirs)},
                                  permits, std::move(watch));
        effects = std::move(runtime_effects);
        actions.emplace(std::move(receiver));
    }

    // Runs a send for `tab` whose transfer goes to url_of(tab); its token is kept in tokens[tab].
    void send(TabId tab) {
        http::TransportRequest request;
        request.method = "GET";
        request.url = url_of(tab);
        // Copies of a token share one state, so cancelling the copy in `tokens` reaches the send
        // that holds the other.
        const cancel::CancelToken token;
        // A second send for the same tab replaces the kept token, after which TearDown can no
        // longer cancel the first; use a tab once per test if its transfer hangs.
        tokens.insert_or_assign(tab, token);
        // The sequence number differs from the tab, for example 20 for tab 2, so a result that
        // mixes up the two fails.
        effects->run(
            effect::SendRequest{.request = std::move(request), .cancel = token, .tab = tab, .seq = tab * 10});
    }

    // Takes what has been posted into `posted`.
    void collect() {
        while (std::optional<Action> action = actions->try_receive()) posted.push_back(std::move(*action));
    }

    // The result posted for `tab`, once there is one.
    std::optional<action::ResponseReceived> response_for(TabId tab) {
        // Stays empty if the wait runs out. That already counts as a failure, but the test goes
        // on, so callers check the value before they use it.
        std::optional<action::ResponseReceived> found;
        EXPECT_TRUE(eventually([&] {
            // The search covers everything in `posted`, not just what is new, so results can be
            // asked for in another order than they came.
            collect();
            for (const Action& action : posted) {
                if (const auto* received = std::get_if<action::ResponseReceived>(&action);
                    received != nullptr && received->tab == tab) {
                    found = *received;
                    return true;
                }
            }
            return false;
        })) << "no result for tab "
            << tab;
        return found;
    }

    // Runs before the members are destroyed, while the transport and the runtime can still finish
    // the cancelled transfers.
    void TearDown() override {
        // Every hanging transfer and waiting send ends, so that no task outlives the test's fakes.
        for (const auto& [tab, token] : tokens) token.cancel();
        EXPECT_TRUE(eventually([&] { return transport->running() == 0; }));
    }

    const std::shared_ptr<FakeTransport> transport = std::make_shared<FakeTransport>();
    const std::shared_ptr<FakeUiContext> ui = std::make_shared<FakeUiContext>();
    // Members are destroyed in reverse order: `effects` goes before the runtime it was created
    // with, and the runtime before this fixture's hold on the fakes above.
    runtime::Runtime runtime = fakes::make_runtime();
    std::unique_ptr<EffectRuntime> effects;
    std::optional<runtime::Receiver<Action>> actions;
    std::map<TabId, cancel::CancelToken> tokens;
    // Grows through the whole test and is not cleared by collect(), so its size counts all the
    // actions received so far.
    std::vector<Action> posted;
};

TEST_F(EffectRuntimeTest, ANewLimitStartsNewSendsAtOnceWhileAWaitingSendKeepsTheOldLimiter) {
    start(2);
    transport->set_default(fakes::transfer::Hang{});
    // Kept because SetRequestLimit replaces the limiter in `effects`, and the test still has to
    // watch the queue of the old one.
    const std::shared_ptr<runtime::Semaphore> old_limiter = effects->request_limiter();
    send(1);
    send(2);
    ASSERT_TRUE(eventually([&] { return transport->running() == 2; }));
    send(3);
    // Send 3 must be queued on the old limiter before the limit changes; the counts below depend
    // on it.
    ASSERT_TRUE(eventually([&] { return old_limiter->waiting() == 1; }));

    effects->run(effect::SetRequestLimit{5});
    EXPECT_NE(effects->request_limiter(), old_limiter);
    // Five sends use up the new limiter's five permits. With the two that hold old permits, 7
    // transfers run at once, so the total may exceed the new limit for a while.
    for (TabId tab = 4; tab <= 8; ++tab) send(tab);
    ASSERT_TRUE(eventually([&] { return transport->running() == 7; }));
    EXPECT_FALSE(transport->was_started(url_of(3))) << "the waiting send takes only an old permit";
    EXPECT_EQ(old_limiter->waiting(), 1U);

    // One of the two earlier transfers ends: its permit goes to the waiting send.
    ASSERT_EQ(transport->release(url_of(1)), 1U);
    ASSERT_TRUE(eventually([&] { return transport->was_started(url_of(3)); }));
    const std::optional<action::ResponseReceived> first = response_for(1);
    ASSERT_TRUE(first.has_value());
    EXPECT_EQ(first->seq, 10U);
    ASSERT_TRUE(first->result.has_value());
    EXPECT_EQ(first->result->status, 200);
    // Still 7 after send 3 has started, because transfer 1 ended before its permit was passed on;
    // an extra permit would have made it 8.
    EXPECT_EQ(transport->most_running(), 7U);
    EXPECT_EQ(old_limiter->waiting(), 0U);
}

TEST_F(EffectRuntimeTest, CancellingAWaitingSendPostsCancelledWithoutATransfer) {
    start(1);
    transport->set_default(fakes::transfer::Hang{});
    const std::shared_ptr<runtime::Semaphore> limiter = effects->request_limiter();
    send(1);
    ASSERT_TRUE(eventually([&] { return transport->running() == 1; }));
    send(2);
    ASSERT_TRUE(eventually([&] { return limiter->waiting() == 1; }));

    // The lone permit is held by send 1 at this point, so the result for tab 2 can come only from
    // giving up the wait.
    tokens.at(2).cancel();
    const std::optional<action::ResponseReceived> cancelled = response_for(2);
    ASSERT_TRUE(cancelled.has_value());
    EXPECT_EQ(cancelled->seq, 20U);
    ASSERT_FALSE(cancelled->result.has_value());
    EXPECT_TRUE(std::holds_alternative<http::transport_error::Cancelled>(cancelled->result.error().kind));
    EXPECT_EQ(transport->started(), std::vector<std::string>{url_of(1)});
    EXPECT_EQ(limiter->waiting(), 0U);

    // The permit the cancelled send never took is still there for the next one.
    transport->release(url_of(1));
    ASSERT_TRUE(response_for(1).has_value());
    // One available is the full count again: the cancelled wait neither used up a permit nor gave
    // back one it did not have.
    EXPECT_TRUE(eventually([&] { return limiter->available() == 1; }));
    collect();
    EXPECT_EQ(posted.size(), 2U) << "one result per send";
}

TEST_F(EffectRuntimeTest, TheLimiterHoldsTheClampedCount) {
    struct Case {
        const char* name;
        std::optional<std::uint64_t> set;  // none: as created
        std::size_t permits;
    };
    // The rows share one runtime and run in order. The first must stay first, as it reads the
    // limiter that start() made before any SetRequestLimit.
    const Case cases[] = {
        {"before the settings are read", std::nullopt, 8},
        {"zero acts as one", 0, 1},
        {"one", 1, 1},
        {"five", 5, 5},
        {"the most the limiter holds", max_request_permits, max_request_permits},
        {"more than it holds", UINT64_MAX, max_request_permits},
    };
    start();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.set) effects->run(effect::SetRequestLimit{*c.set});
        // No send is running, so the available permits are the limiter's whole count.
        EXPECT_EQ(effects->request_limiter()->available(), c.permits);
    }
}

TEST_F(EffectRuntimeTest, TransportResultsArePostedAsTheyCame) {
    start();
    http::TransportError refused{http::transport_error::Connect{"Connection refused"}};
    // Scripted before the sends, so each transfer finds its outcome by URL when it starts.
    transport->on(url_of(1), fakes::transfer::Fail{refused});
    transport->on(url_of(2), fakes::transfer::Complete{fakes::ok_response("body")});
    send(1);
    send(2);
    const auto failed = response_for(1);
    const auto completed = response_for(2);
    ASSERT_TRUE(failed.has_value() && completed.has_value());
    ASSERT_FALSE(failed->result.has_value());
    EXPECT_EQ(failed->result.error(), refused);
    ASSERT_TRUE(completed->result.has_value());
    EXPECT_EQ(*completed->result, fakes::ok_response("body"));
    // Each permit went back before its result was posted.
    EXPECT_EQ(effects->request_limiter()->available(), 8U);
}

TEST_F(EffectRuntimeTest, ASendWithoutTransportStillPostsOneResult) {
    // Bypasses start(), which would pass the fixture's transport.
    auto [runtime_effects, receiver] = EffectRuntime::create(runtime, ui, Services{});
    effects = std::move(runtime_effects);
    actions.emplace(std::move(receiver));
    send(1);
    const auto result = response_for(1);
    ASSERT_TRUE(result.has_value());
    ASSERT_FALSE(result->result.has_value());
    EXPECT_EQ(result->result.error().display(), "background task failed");
}

// A watcher that counts how often it was set up, and whose handles tell when they are dropped.
struct CountingWatcher {
    // The state sits behind shared pointers so that the copies captured by starter() and the
    // test's const object see the same values.
    std::shared_ptr<int> calls = std::make_shared<int>(0);
    // Read at each call, so a test can turn failure on or off after the starter has been handed
    // over.
    std::shared_ptr<std::optional<std::string>> fail_with = std::make_shared<std::optional<std::string>>();
    // Weak pointers observe the sessions without keeping them alive; an expired one means its
    // handle was dropped.
    std::shared_ptr<std::vector<std::weak_ptr<void>>> sessions =
        std::make_shared<std::vector<std::weak_ptr<void>>>();

    WatchStarter starter() const {
        return [calls = calls, fail_with = fail_with, sessions = sessions](
                   const std::filesystem::path&, TaskContext) -> std::expected<WatchHandle, std::string> {
            // Counted before the failure check, so failed attempts are included.
            ++*calls;
            if (*fail_with) return std::unexpected(**fail_with);
            auto session = std::make_shared<int>(0);
            sessions->push_back(session);
            // Once this returns, the handle is the session's sole owner.
            return WatchHandle{session};
        };
    }
    std::size_t live_sessions() const {
        return static_cast<std::size_t>(
            std::ranges::count_if(*sessions, [](const std::weak_ptr<void>& s) { return !s.expired(); }));
    }
};

TEST_F(EffectRuntimeTest, OneWatcherPerRootComparedAsPaths) {
    const CountingWatcher watcher;
    start(8, std::nullopt, watcher.starter());
    effects->run(effect::WatchCollection{"/srv/api"});
    effects->run(effect::WatchCollection{"/srv/api"});
    // The doubled slash makes no difference when paths are compared, but the one at the end adds
    // an empty last element to a std::filesystem::path. All three spellings must still count as
    // one root.
    effects->run(effect::WatchCollection{"/srv//api/"});
    EXPECT_EQ(*watcher.calls, 1);
    EXPECT_EQ(effects->watched_count(), 1U);
    EXPECT_TRUE(effects->is_watched("/srv/api/"));

    // Unwatching a root that is not watched leaves the others alone.
    effects->run(effect::UnwatchCollection{"/srv/other"});
    EXPECT_EQ(effects->watched_count(), 1U);
    effects->run(effect::UnwatchCollection{"/srv/api/"});
    EXPECT_EQ(effects->watched_count(), 0U);
    EXPECT_EQ(watcher.live_sessions(), 0U) << "unwatching drops the watcher";

    effects->run(effect::WatchCollection{"/srv/api"});
    EXPECT_EQ(*watcher.calls, 2) << "a root watched again gets a new watcher";
    EXPECT_EQ(watcher.live_sessions(), 1U);
    collect();
    EXPECT_TRUE(posted.empty());
}

TEST_F(EffectRuntimeTest, AWatchThatFailsIsReportedKeptOutOfTheMapAndTriedAgain) {
    const CountingWatcher watcher;
    *watcher.fail_with = "No space left on device";
    start(8, std::nullopt, watcher.starter());
    effects->run(effect::WatchCollection{"/srv/api"});
    collect();
    ASSERT_EQ(posted.size(), 1U);
    EXPECT_EQ(posted[0], Action(action::Error{"Cannot watch /srv/api: No space left on device"}));
    EXPECT_EQ(effects->watched_count(), 0U);

    // The same starter succeeds from here on. The second call below shows that the failed root was
    // not remembered as watched.
    watcher.fail_with->reset();
    effects->run(effect::WatchCollection{"/srv/api"});
    EXPECT_EQ(*watcher.calls, 2);
    EXPECT_TRUE(effects->is_watched("/srv/api"));
}

TEST_F(EffectRuntimeTest, WatchingAMissingFolderReportsTheWatchersMessage) {
    const fakes::TempFolder folder;
    const std::filesystem::path missing = folder.path() / "gone";
    start();
    // With no starter given, this goes to the built-in watcher, whose wording is not fixed. The
    // checks below therefore ask for the known prefix and some reason after it.
    effects->run(effect::WatchCollection{missing});
    collect();
    if (effects->is_watched(missing)) GTEST_SKIP() << "this build's folder watcher accepts any folder";
    ASSERT_EQ(posted.size(), 1U);
    const auto* error = std::get_if<action::Error>(&posted[0]);
    ASSERT_NE(error, nullptr) << debug_text(posted[0]);
    EXPECT_TRUE(error->message.starts_with("Cannot watch " + missing.string() + ": ")) << error->message;
    EXPECT_GT(error->message.size(), ("Cannot watch " + missing.string() + ": ").size());
    EXPECT_EQ(effects->watched_count(), 0U);
}

TEST_F(EffectRuntimeTest, ClipboardAndCloseGoToTheUiContext) {
    start();
    // Quotes, a line break and a non-ASCII letter, all of which must reach the clipboard
    // unchanged.
    const std::string text = "curl 'http://a.test/'\n  -H 'x: ü'";
    effects->run(effect::CopyToClipboard{text});
    effects->run(effect::CloseWindow{});
    EXPECT_EQ(ui->clipboard(), std::vector<std::string>{text});
    EXPECT_EQ(ui->closes(), 1U);
}

TEST_F(EffectRuntimeTest, WithoutAUiContextClipboardAndCloseDoNothing) {
    auto [runtime_effects, receiver] =
        EffectRuntime::create(runtime, nullptr, Services{.transport = transport});
    runtime_effects->run(effect::CopyToClipboard{"text"});
    runtime_effects->run(effect::CloseWindow{});
    // A marker sent after the two effects: since it is the first action received, neither of them
    // posted anything, and the queue still works.
    runtime_effects->sender().send(action::Info{"posted"});
    EXPECT_EQ(receiver.try_receive(), std::optional<Action>(action::Info{"posted"}));
}

TEST_F(EffectRuntimeTest, AfterStopNothingIsCarriedOutAndTheWatchersStop) {
    const CountingWatcher watcher;
    start(8, std::nullopt, watcher.starter());
    effects->run(effect::WatchCollection{"/srv/api"});
    // Makes sure there is a live watcher for stop() to drop; otherwise the zero below would prove
    // nothing.
    ASSERT_EQ(watcher.live_sessions(), 1U);

    effects->stop();
    EXPECT_EQ(watcher.live_sessions(), 0U);
    EXPECT_EQ(effects->watched_count(), 0U);
    effects->run(effect::CopyToClipboard{"text"});
    // The call count stays at 1, so a stopped runtime does not even ask the starter.
    effects->run(effect::WatchCollection{"/srv/other"});
    EXPECT_TRUE(ui->clipboard().empty());
    EXPECT_EQ(*watcher.calls, 1);
}

}  // namespace
}  // namespace tavelin::app::effects
