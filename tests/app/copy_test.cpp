// "Copy as curl" and "Copy as .http": the exact text handed to the clipboard.

#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "core/cookies/jar.hpp"
#include "tests/app/reducer_support.hpp"

namespace tavelin::app {
namespace {

using namespace test;

class CopyTest : public ::testing::Test {
  protected:
    CopyTest() : world(fake_surroundings(state)) {
        AppCollection api = collection("/srv/api");
        api.environments = environments({{"dev", {"host", "api.test"}}});
        api.selected_env = "dev";
        api.folders.emplace(p("/srv/api"), header_settings("Authorization", "Bearer t"));
        state.collections.push_back(std::move(api));
        state.settings.default_timeout_secs = 30;
        state.settings.proxy_mode = ProxyMode::None;
        cookies::CookieJar jar;
        set_cookie(jar, "http://api.test/", "sid=1", world.wall);
        state.cookie_jars[JarKey{p("/srv/api")}] = jar;
        put("GET http://{{host}}/users\nAccept: application/json\n\n\n");
    }

    void put(std::string source) {
        state.tabs = {tab_from_source(1, std::move(source), {{"/srv/api/users.http", 0}})};
        state.active_tab = 1;
    }

    AppState state;
    FakeSurroundings& world;
};

TEST_F(CopyTest, CurlCopiesTheRequestAsItWouldBeSentWithoutTheJarsCookies) {
    state.tabs.front().source_error = "the text holds two requests";  // the request as it stands is used
    AppState expected = state;
    EXPECT_EQ(run(state, action::CopyAsCurl{1}),
              (reducer::Effects{effect::CopyToClipboard{"curl --compressed http://api.test/users -H 'Accept: "
                                                        "application/json' -H 'Authorization: Bearer t' -L "
                                                        "--max-time 30 --noproxy '*'"}}));
    expected.set_info("Copied as curl");
    EXPECT_EQ(state, expected);
}

TEST_F(CopyTest, CurlReportsARequestThatCannotBePrepared) {
    struct Case {
        std::string source;
        std::string status;
    };
    const Case cases[] = {
        {"GET {{empty}}\n", "Cannot build the curl command: the URL is empty"},
        {"POST http://{{host}}/\n\n<@ missing.json\n",
         "Cannot build the curl command: cannot read /srv/api/missing.json: No such file or directory"},
    };
    state.collections.front().environments.public_.environment_mut("dev").set_var("empty", "");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source);
        put(c.source);
        AppState expected = state;
        EXPECT_TRUE(run(state, action::CopyAsCurl{1}).empty());
        expected.set_error(c.status);
        EXPECT_EQ(state, expected);
    }
}

TEST_F(CopyTest, HttpCopiesTheSourceAsItStandsOrTheRequestWrittenAnew) {
    AppState expected = state;
    EXPECT_EQ(run(state, action::CopyAsHttp{1}),
              (reducer::Effects{
                  effect::CopyToClipboard{"GET http://{{host}}/users\nAccept: application/json\n\n\n"}}));
    expected.set_info("Copied as .http");
    EXPECT_EQ(state, expected);

    state.tabs.front().source = " \n\t\n";
    EXPECT_EQ(
        run(state, action::CopyAsHttp{1}),
        (reducer::Effects{effect::CopyToClipboard{"GET http://{{host}}/users\nAccept: application/json\n"}}));
}

TEST_F(CopyTest, AMissingTabCopiesNothing) {
    const AppState expected = state;
    EXPECT_TRUE(run(state, action::CopyAsCurl{7}).empty());
    EXPECT_TRUE(run(state, action::CopyAsHttp{7}).empty());
    EXPECT_EQ(state, expected);
}

}  // namespace
}  // namespace tavelin::app
