// The cookie jar of one `tavelin run`: what a response sets goes with the later requests of
// the same run, filed under the URL that answered.

#include <gtest/gtest.h>

#include "core/json/json.hpp"
#include "tests/cli/run_support.hpp"
#include "tests/support/login_server.hpp"
#include "tests/support/raw_server.hpp"

#include <fmt/core.h>
#include <fmt/ranges.h>

#include <string>
#include <string_view>
#include <vector>

namespace tavelin::run_test {
namespace {

std::string lower(std::string_view text) {
    std::string result(text);
    for (char& c : result)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return result;
}

std::string answer(std::string_view status, std::string_view extra_headers, std::string_view body) {
    return fmt::format("HTTP/1.1 {}\r\n{}Content-Length: {}\r\n\r\n{}", status, extra_headers, body.size(),
                       body);
}

// "{target} cookies=[{values of every Cookie header, joined by |}] cookie-last={yes|no}\n":
// what arrived, and whether a Cookie header came after every other header.
std::string echo(const test_support::RawRequest& request) {
    std::vector<std::string> cookies;
    bool cookie_last = false;
    std::string_view head = request.head;
    head.remove_prefix(std::min(head.size(), head.find("\r\n") + 2));  // the request line
    while (!head.empty()) {
        const std::size_t end = head.find("\r\n");
        const std::string_view line = head.substr(0, end);
        head.remove_prefix(end == std::string_view::npos ? head.size() : end + 2);
        const std::size_t colon = line.find(':');
        if (line.empty() || colon == std::string_view::npos) continue;
        cookie_last = lower(line.substr(0, colon)) == "cookie";
        if (cookie_last) cookies.emplace_back(line.substr(line.find_first_not_of(' ', colon + 1)));
    }
    return fmt::format("{} cookies=[{}] cookie-last={}\n", request.target, fmt::join(cookies, "|"),
                       cookie_last ? "yes" : "no");
}

void cookie_script(test_support::RawConnection& connection) {
    while (const std::optional<test_support::RawRequest> request = connection.read_request()) {
        std::string reply;
        if (request->target == "/set") {
            reply = answer("200 OK", "Set-Cookie: c=v\r\n", "set\n");
        } else if (request->target == "/set-other") {
            reply = answer("200 OK", "Set-Cookie: d=w\r\n", "set-other\n");
        } else if (request->target == "/start/go") {
            reply = answer("302 Found", "Location: /landing/set\r\n", "");
        } else if (request->target == "/landing/set") {
            // No Path attribute: the cookie's path comes from the URL that set it.
            reply = answer("200 OK", "Set-Cookie: where=landing\r\n", "landed\n");
        } else {
            reply = answer("200 OK", "", echo(*request));
        }
        if (!connection.send(reply)) return;
    }
}

class RunCookiesTest : public ::testing::Test {
  protected:
    test_support::RawServer server_{cookie_script};
    Workspace workspace_;
};

TEST_F(RunCookiesTest, ACookieGoesWithTheLaterRequestsOfTheRun) {
    const auto file = workspace_.write("cookies.http", fmt::format(R"(### set
GET {0}/set

### sent
GET {0}/shop/echo
X-Before: 1

### own
GET {0}/echo
cookie: mine=1

### skipped
# @no-cookie-jar
GET {0}/echo

### not-stored
# @no-cookie-jar
GET {0}/set-other

### after
GET {0}/echo
)",
                                                                   server_.url("")));
    const test_support::ProgramRun run = tavelin({"run", "--body-only", file.string()});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out,
              "set\n"
              // After the request's own headers.
              "/shop/echo cookies=[c=v] cookie-last=yes\n"
              // A Cookie header of the request's own wins; the two are never merged.
              "/echo cookies=[mine=1] cookie-last=yes\n"
              // no-cookie-jar: nothing sent, and below nothing stored.
              "/echo cookies=[] cookie-last=no\n"
              "set-other\n"
              "/echo cookies=[c=v] cookie-last=yes\n");
}

TEST_F(RunCookiesTest, ACookieIsFiledUnderTheUrlThatSetItAfterRedirects) {
    // /start/go redirects to /landing/set, whose cookie has no Path: it belongs below
    // /landing, where it was set, and not below /start, which was only asked for.
    const auto file = workspace_.write("redirect.http", fmt::format(R"(### go
GET {0}/start/go

### landing
GET {0}/landing/echo

### start
GET {0}/start/echo
)",
                                                                    server_.url("")));
    const test_support::ProgramRun run = tavelin({"run", "--body-only", file.string()});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out,
              "landed\n"
              "/landing/echo cookies=[where=landing] cookie-last=yes\n"
              "/start/echo cookies=[] cookie-last=no\n");
}

TEST_F(RunCookiesTest, HttpbinSeesTheCookieItSet) {
    const auto file = workspace_.write(
        "httpbin.http",
        fmt::format(R"(### set
GET {0}

### read
GET {1}
)",
                    httpbin().url("/response-headers?Set-Cookie=session%3Dabc"), httpbin().url("/cookies")));
    const test_support::ProgramRun run = tavelin({"run", "--body-only", file.string()});
    EXPECT_EQ(run.status, 0) << run.err;
    const std::vector<std::string> bodies = lines(run.out);
    ASSERT_EQ(bodies.size(), 2U) << run.out;
    const std::expected<json::Value, json::Error> read = json::parse(bodies[1]);
    ASSERT_TRUE(read) << bodies[1];
    EXPECT_EQ(read->at("cookies"), json::Value::parse(R"({"session":"abc"})")) << bodies[1];
}

class RunRedirectCookiesTest : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(site_.start()); }
    test_support::LoginServer site_;
    Workspace workspace_;
};

// A login that sets its session cookie on the 302 that answers it: the page it leads to gets
// the cookie, and so does every later request of the run to that host; another host gets none.
TEST_F(RunRedirectCookiesTest, ACookieSetOnARedirectGoesOnAndIsKept) {
    const auto file = workspace_.write("login.http", fmt::format(R"(### login
POST {}
Content-Type: application/x-www-form-urlencoded

user=me&password=pw

### later
GET {}

### elsewhere
GET {}
)",
                                                                 site_.url("/login"), site_.url("/later"),
                                                                 site_.localhost_url("/elsewhere")));
    const test_support::ProgramRun run = tavelin({"run", "--body-only", file.string()});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out,
              "/home cookie=sid=s3cret auth=-\n"
              "/later cookie=sid=s3cret auth=-\n"
              "/elsewhere cookie=- auth=-\n");
}

// Each response of a chain counts for the host that sent it: a cookie set by 127.0.0.1 on the
// way to localhost stays with 127.0.0.1, and localhost cannot set one for 127.0.0.1. A request
// with the no-cookie-jar directive neither carries nor keeps the cookies of its chain.
TEST_F(RunRedirectCookiesTest, EveryStepOfAChainKeepsToItsOwnHost) {
    const std::string across = site_.url(
        "/login?to=" + test_support::LoginServer::encode(site_.localhost_url("/set-for?domain=127.0.0.1")));
    const auto file = workspace_.write("hosts.http", fmt::format(R"(### skipped
# @no-cookie-jar
GET {0}

### nothing-kept
GET {1}

### across
GET {2}

### first-host
GET {1}

### second-host
GET {3}
)",
                                                                 site_.url("/login"), site_.url("/check"),
                                                                 across, site_.localhost_url("/check")));
    const test_support::ProgramRun run = tavelin({"run", "--body-only", file.string()});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out,
              "/home cookie=- auth=-\n"
              "/check cookie=- auth=-\n"
              "/home cookie=- auth=-\n"
              "/check cookie=sid=s3cret auth=-\n"
              "/check cookie=- auth=-\n");
    EXPECT_EQ(site_.seen(), (std::vector<std::string>{
                                "/login cookie=- auth=-\n",
                                "/home cookie=- auth=-\n",
                                "/check cookie=- auth=-\n",
                                "/login cookie=- auth=-\n",
                                "/set-for cookie=- auth=-\n",
                                "/home cookie=- auth=-\n",
                                "/check cookie=sid=s3cret auth=-\n",
                                "/check cookie=- auth=-\n",
                            }));
}

}  // namespace
}  // namespace tavelin::run_test
