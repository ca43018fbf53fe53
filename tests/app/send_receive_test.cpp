// Sending and receiving, driven through the reducer: the effects returned and the whole
// state they leave are compared with what the scenario expects.

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <utility>

#include "app/reducer/apply.hpp"
#include "core/cookies/jar.hpp"
#include "tests/app/reducer_support.hpp"

namespace tavelin::app {
namespace {

using namespace test;
using namespace std::chrono_literals;

constexpr std::string_view users_source = "GET http://{{host}}/users\nAccept: application/json\n";
const std::filesystem::path api_root = "/srv/api";

class SendTest : public ::testing::Test {
  protected:
    SendTest() : world(fake_surroundings(state)) {
        world.wall = std::chrono::system_clock::time_point{std::chrono::seconds{1'700'000'000}};
        AppCollection api = collection("/srv/api");
        api.environments = environments({{"dev", {"host", "api.test"}}, {"prod", {"host", "api.example"}}});
        api.selected_env = "dev";
        state.collections.push_back(std::move(api));
        open(std::string(users_source));
    }

    void open(std::string source) {
        state.tabs.push_back(tab_from_source(1, std::move(source), {{"/srv/api/users.http", 0}}));
        state.active_tab = 1;
        state.next_tab_id = 1;
    }
    void replace_source(std::string source) {
        state.tabs.clear();
        open(std::move(source));
    }

    Tab& tab() { return state.tabs.front(); }

    // Send, checked whole: one SendRequest with the prepared request, and the tab in flight.
    InFlight send_and_expect(const http::TransportRequest& request, std::optional<JarKey> jar,
                             std::string http_text) {
        AppState expected = state;
        const reducer::Effects effects = run(state, action::Send{1});
        EXPECT_TRUE(tab().in_flight.has_value());
        if (!tab().in_flight) return {};
        const cancel::CancelToken token = tab().in_flight->cancel;
        const std::uint64_t seq = expected.tabs.front().seq + 1;
        EXPECT_EQ(effects, (reducer::Effects{effect::SendRequest{request, token, 1, seq}}));

        HistoryEntry begun{unix_seconds(world.wall), request.method, request.url, std::nullopt, 0, "dev",
                           std::move(http_text),     std::nullopt};
        Tab& t = expected.tabs.front();
        t.seq = seq;
        t.error.reset();
        t.search.matches.clear();
        t.in_flight = InFlight{std::move(begun), request.url, std::move(jar), world.monotonic, token, seq};
        EXPECT_EQ(state, expected);
        return *t.in_flight;
    }

    // With the collection's jar, empty until a response fills it.
    static http::TransportRequest users_request() {
        http::TransportRequest request{"GET",
                                       "http://api.test/users",
                                       {{"Accept", "application/json"}},
                                       {},
                                       http::transport_body::None{}};
        request.cookie_jar = std::vector<cookies::Cookie>{};
        return request;
    }

    AppState state;
    FakeSurroundings& world;
};

TEST_F(SendTest, AResponseIsShownItsCookiesFiledUnderTheHostThatAnsweredAndTheSendRecorded) {
    const InFlight flight = send_and_expect(users_request(), JarKey{api_root}, std::string(users_source));
    ASSERT_FALSE(tab().in_flight->cancel.is_cancelled());

    world.monotonic += 900ms;
    world.wall += 2s;
    // The collection's host redirected to another, and each set a cookie on the way.
    http::Response response = response_of(
        200, {{"Content-Type", "application/json; charset=utf-8"}, {"set-cookie", "sid=abc; Path=/"}},
        R"({"users":[]})", "http://login.test/landing", 120);
    response.redirects = {http::Redirect{"http://api.test/users", 302, {{"Set-Cookie", "first=1"}}}};
    AppState expected = state;
    const reducer::Effects effects = run(state, action::ResponseReceived{1, 1, response});

    HistoryEntry done = flight.history;
    done.status = 200;
    done.duration_ms = 120;  // the transfer's own total, not the 900 ms seen here
    EXPECT_EQ(effects,
              (reducer::Effects{effect::PrepareBody{response.body, "application/json; charset=utf-8", 1, 1},
                                effect::AppendHistory{done}}));
    Tab& t = expected.tabs.front();
    t.in_flight.reset();
    t.response = TabResponse{response, std::nullopt, world.wall};
    expected.history = {done};
    cookies::CookieJar jar;
    set_cookie(jar, "http://api.test/users", "first=1", world.wall);
    set_cookie(jar, "http://login.test/landing", "sid=abc; Path=/", world.wall);
    expected.cookie_jars[JarKey{api_root}] = jar;
    EXPECT_EQ(state, expected);

    const cookies::CookieJar& kept = state.cookie_jars.at(JarKey{api_root});
    ASSERT_EQ(kept.cookies().size(), 2U);
    EXPECT_EQ(kept.cookies().back().domain, "login.test");
    EXPECT_EQ(kept.header_for("http://api.test/users", world.wall), "first=1");
    EXPECT_EQ(kept.header_for("http://login.test/", world.wall), "sid=abc");
}

TEST_F(SendTest, TheCollectionsCookiesGoWithTheRequestUnlessItSetsItsOwn) {
    cookies::CookieJar jar;
    set_cookie(jar, "http://api.test/", "sid=abc", world.wall);
    state.cookie_jars[JarKey{api_root}] = jar;

    http::TransportRequest with_jar = users_request();
    with_jar.headers.push_back({"Cookie", "sid=abc"});
    with_jar.cookie_jar = jar.cookies();
    send_and_expect(with_jar, JarKey{api_root}, std::string(users_source));

    const std::string own = "GET http://{{host}}/users\ncOOkie: mine=1\n";
    replace_source(own);
    const http::TransportRequest as_written{
        "GET", "http://api.test/users", {{"cOOkie", "mine=1"}}, {}, http::transport_body::None{}};
    send_and_expect(as_written, JarKey{api_root}, own);
}

TEST_F(SendTest, ARequestMarkedNoLogIsShownAndFiledButNotRecorded) {
    const std::string source = "# @no-log\nGET http://{{host}}/users\n";
    replace_source(source);
    http::TransportRequest request{"GET", "http://api.test/users", {}, {}, http::transport_body::None{}};
    request.cookie_jar = std::vector<cookies::Cookie>{};
    send_and_expect(request, JarKey{api_root}, "");

    const http::Response response =
        response_of(200, {{"Set-Cookie", "sid=1"}}, "ok", "http://api.test/users");
    const reducer::Effects effects = run(state, action::ResponseReceived{1, 1, response});
    EXPECT_EQ(effects, (reducer::Effects{effect::PrepareBody{response.body, "", 1, 1}}));
    EXPECT_TRUE(state.history.empty());
    EXPECT_EQ(state.cookie_jars.at(JarKey{api_root}).cookies().size(), 1U);
    ASSERT_TRUE(tab().response.has_value());
    EXPECT_EQ(tab().response->response, response);
}

TEST_F(SendTest, ARequestMarkedNoCookieJarNeitherTakesNorMakesAJar) {
    replace_source("# @no-cookie-jar\nGET http://{{host}}/users\n");
    const http::TransportRequest request{
        "GET", "http://api.test/users", {}, {}, http::transport_body::None{}};
    // No jar, but the history still names the selected environment.
    send_and_expect(request, std::nullopt, "# @no-cookie-jar\nGET http://{{host}}/users\n");

    const reducer::Effects effects = run(
        state,
        action::ResponseReceived{1, 1, response_of(200, {{"Set-Cookie", "sid=1"}}, "", "http://api.test/")});
    EXPECT_EQ(effects.size(), 2U);
    EXPECT_TRUE(state.cookie_jars.empty());
}

TEST_F(SendTest, AResponseWithoutCookiesStillMakesTheJarAndARequestOutsideCollectionsUsesTheNoneKey) {
    state.tabs.clear();
    state.collections.clear();
    state.tabs.push_back(tab_from_source(1, "GET http://h.test/\n"));
    run(state, action::Send{1});
    ASSERT_TRUE(tab().in_flight.has_value());
    EXPECT_EQ(tab().in_flight->cookie_jar, std::optional<JarKey>(JarKey{}));
    EXPECT_EQ(tab().in_flight->history.env, std::nullopt);

    run(state, action::ResponseReceived{1, 1, response_of(204, {}, "", "http://h.test/")});
    ASSERT_EQ(state.cookie_jars.size(), 1U);
    EXPECT_TRUE(state.cookie_jars.at(JarKey{}).cookies().empty());
}

TEST_F(SendTest, ACancelledSendIgnoresItsLateResultAndRecordsNothing) {
    const InFlight flight = send_and_expect(users_request(), JarKey{api_root}, std::string(users_source));
    EXPECT_TRUE(run(state, action::Cancel{1}).empty());
    EXPECT_TRUE(flight.cancel.is_cancelled());
    EXPECT_EQ(tab().error, "Cancelled");

    const AppState expected = state;
    for (auto result : {std::expected<http::Response, http::TransportError>(
                            response_of(200, {{"Set-Cookie", "sid=1"}}, "late", "http://api.test/users")),
                        std::expected<http::Response, http::TransportError>(
                            std::unexpected(http::TransportError{http::transport_error::Cancelled{}}))}) {
        EXPECT_TRUE(run(state, action::ResponseReceived{1, 1, std::move(result)}).empty());
        EXPECT_EQ(state, expected);
    }
    EXPECT_TRUE(state.history.empty());
}

TEST_F(SendTest, ACancelledResultOfTheCurrentSendEndsItSilently) {
    const http::Response earlier = response_of(200, {}, "earlier", "http://api.test/users");
    tab().response = TabResponse{earlier, std::nullopt, world.wall};
    send_and_expect(users_request(), JarKey{api_root}, std::string(users_source));

    const reducer::Effects effects =
        run(state, action::ResponseReceived{
                       1, 1, std::unexpected(http::TransportError{http::transport_error::Cancelled{}})});
    EXPECT_TRUE(effects.empty());
    EXPECT_FALSE(tab().in_flight.has_value());
    ASSERT_TRUE(tab().response.has_value());
    EXPECT_EQ(tab().response->response, earlier);
    EXPECT_TRUE(state.history.empty());
}

TEST_F(SendTest, ATransportErrorGoesToTheTabAndTheHistoryWithTheTimeUntilTheFailure) {
    tab().response =
        TabResponse{response_of(200, {}, "earlier", "http://api.test/users"), std::nullopt, world.wall};
    const InFlight flight = send_and_expect(users_request(), JarKey{api_root}, std::string(users_source));
    world.monotonic += 1234567us;

    AppState expected = state;
    const http::TransportError error{http::transport_error::Connect{"Connection refused"}};
    const reducer::Effects effects = run(state, action::ResponseReceived{1, 1, std::unexpected(error)});

    HistoryEntry failed = flight.history;
    failed.error = error.message();
    failed.duration_ms = 1234;
    EXPECT_EQ(effects, (reducer::Effects{effect::AppendHistory{failed}}));
    Tab& t = expected.tabs.front();
    t.in_flight.reset();
    t.response.reset();
    t.error = error.message();
    expected.history = {failed};
    EXPECT_EQ(state, expected);
    EXPECT_TRUE(state.cookie_jars.empty());
}

TEST_F(SendTest, ASecondSendWhileInFlightDoesNothing) {
    send_and_expect(users_request(), JarKey{api_root}, std::string(users_source));
    const AppState expected = state;
    EXPECT_TRUE(run(state, action::Send{1}).empty());
    EXPECT_EQ(state, expected);
}

TEST_F(SendTest, APreparationErrorShowsOnTheTabDropsTheResponseAndLeavesSeqAlone) {
    struct Case {
        std::string source;
        std::string error;
    };
    const Case cases[] = {
        {"GET {{missing}}/users\n", "unknown variable `missing`"},
        {"GET {{empty}}\n", "the URL is empty"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source);
        replace_source(c.source);
        state.collections.front().environments = environments({{"dev", {"empty", ""}}});
        tab().seq = 4;
        tab().response = TabResponse{response_of(200, {}, "earlier", "http://x/"), std::nullopt, world.wall};
        tab().search.matches = {{0, 0, 1}};
        AppState expected = state;
        EXPECT_TRUE(run(state, action::Send{1}).empty());
        expected.tabs.front().response.reset();
        expected.tabs.front().error = c.error;
        EXPECT_EQ(state, expected);
    }
}

TEST_F(SendTest, ASourceThatDoesNotParseIsNotSent) {
    tab().source_error = "the text holds two requests";
    AppState expected = state;
    EXPECT_TRUE(run(state, action::Send{1}).empty());
    expected.tabs.front().error = "Fix the source first: the text holds two requests";
    EXPECT_EQ(state, expected);
}

TEST_F(SendTest, ResultsForAnotherSendOrAClosedTabAreDropped) {
    send_and_expect(users_request(), JarKey{api_root}, std::string(users_source));
    const AppState expected = state;
    const http::Response response = response_of(200, {}, "", "http://api.test/users");
    EXPECT_TRUE(run(state, action::ResponseReceived{1, 0, response}).empty());
    EXPECT_TRUE(run(state, action::ResponseReceived{2, 1, response}).empty());
    EXPECT_TRUE(run(state, action::Send{2}).empty());
    EXPECT_EQ(state, expected);
}

TEST_F(SendTest, TheHistoryKeepsAtLeastTheNewestEntry) {
    for (const std::uint64_t limit : {0U, 1U, 2U}) {
        SCOPED_TRACE(limit);
        state.settings.history_limit = limit;
        state.history = {
            HistoryEntry{1, "GET", "http://old/1", 200, 5, std::nullopt, "GET http://old/1", std::nullopt},
            HistoryEntry{2, "GET", "http://old/2", 200, 5, std::nullopt, "GET http://old/2", std::nullopt}};
        const std::uint64_t seq = tab().seq + 1;
        run(state, action::Send{1});
        run(state, action::ResponseReceived{1, seq, response_of(200, {}, "", "http://api.test/users")});
        ASSERT_EQ(state.history.size(), std::max<std::uint64_t>(limit, 1));
        EXPECT_EQ(state.history.back().url, "http://api.test/users");
        if (limit == 2) {
            EXPECT_EQ(state.history.front().url, "http://old/2");
        }
    }
}

TEST_F(SendTest, APreparedBodyJoinsOnlyTheResponseOfTheCurrentSend) {
    PreparedBody body;
    body.kind = BodyKind::Text;
    body.raw = TextLines::new_("ok\n");

    send_and_expect(users_request(), JarKey{api_root}, std::string(users_source));
    run(state, action::ResponseReceived{1, 1, response_of(200, {}, "ok\n", "http://api.test/users")});
    // A new send starts before the body of the first arrives.
    run(state, action::Send{1});
    EXPECT_TRUE(run(state, action::BodyPrepared{1, 1, body}).empty());
    ASSERT_TRUE(tab().response.has_value());
    EXPECT_EQ(tab().response->prepared, std::nullopt);

    run(state, action::ResponseReceived{1, 2, response_of(200, {}, "ok\n", "http://api.test/users")});
    tab().search.query = "OK";
    EXPECT_TRUE(run(state, action::BodyPrepared{1, 2, body}).empty());
    EXPECT_EQ(tab().response->prepared, body);
    EXPECT_EQ(tab().search.matches, (std::vector<SearchMatch>{{0, 0, 2}}));  // searched at once

    // A send that failed in preparation cleared the response: the late body has nowhere to go.
    replace_source("GET {{missing}}\n");
    tab().seq = 7;
    const AppState expected = state;
    EXPECT_TRUE(run(state, action::BodyPrepared{1, 7, body}).empty());
    EXPECT_EQ(state, expected);
}

TEST_F(SendTest, SavingABodySuggestsANameFromTheResponse) {
    EXPECT_TRUE(run(state, action::SaveResponseBody{1}).empty());
    const http::Response response =
        response_of(200, {{"Content-Type", "application/pdf"}}, "%PDF", "http://api.test/files/report?x=1");
    tab().response = TabResponse{response, std::nullopt, world.wall};
    EXPECT_EQ(run(state, action::SaveResponseBody{1}),
              (reducer::Effects{effect::SaveResponseBodyAs{response.body, "report.pdf"}}));
    EXPECT_TRUE(run(state, action::SaveResponseBody{9}).empty());
}

}  // namespace
}  // namespace tavelin::app
