// The transfer follows redirects itself, a request at a time: the cookies that each response
// of a chain sets go with the later requests of the chain whose URLs they match, and come back
// with the response, filed under the URL that set them. Credentials never follow a redirect to
// another origin.

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <curl/curl.h>
#include <fmt/format.h>
#include <gtest/gtest.h>

#include "core/cookies/jar.hpp"
#include "http-curl/redirect.hpp"
#include "tests/http-curl/transport_fixture.hpp"
#include "tests/support/http_server.hpp"
#include "tests/support/login_server.hpp"

namespace tavelin::http_curl {
namespace {

using test::request;
namespace te = http::transport_error;

const cookies::Now now = std::chrono::system_clock::now();

cookies::Cookie host_cookie(std::string name, std::string value, std::string host, std::string path) {
    return {.name = std::move(name),
            .value = std::move(value),
            .domain = std::move(host),
            .path = std::move(path)};
}

TEST(RedirectRules, HeadersAfterARedirect) {
    const std::vector<http::HeaderPair> first = {{"Accept", "*/*"},
                                                 {"authorization", "Bearer t"},
                                                 {"Cookie", "own=1"},
                                                 {"HOST", "named.test"},
                                                 {"X-After", "1"}};
    const std::string first_url = "http://a.test:8080/login";
    struct Case {
        std::string_view name;
        std::string url;
        std::vector<http::HeaderPair> expected;
    };
    const Case cases[] = {
        {"same origin", "http://A.test:8080/home?x=1", first},
        {"another path and query, same origin", "http://a.test:8080/", first},
        // Credentials stay with the origin; Host with the host.
        {"another port",
         "http://a.test:9090/home",
         {{"Accept", "*/*"}, {"HOST", "named.test"}, {"X-After", "1"}}},
        {"another scheme",
         "https://a.test:8080/home",
         {{"Accept", "*/*"}, {"HOST", "named.test"}, {"X-After", "1"}}},
        {"another host", "http://b.test:8080/home", {{"Accept", "*/*"}, {"X-After", "1"}}},
        {"a parent domain", "http://test:8080/home", {{"Accept", "*/*"}, {"X-After", "1"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(headers_after_redirect(first, first_url, c.url, nullptr, now), c.expected);
    }

    // With a jar its header stands for every Cookie header, wherever the redirect leads, last.
    const cookies::CookieJar jar({host_cookie("sid", "1", "a.test", "/"),
                                  host_cookie("b", "2", "b.test", "/"),
                                  host_cookie("deep", "3", "a.test", "/home")});
    EXPECT_EQ(headers_after_redirect(first, first_url, "http://a.test:8080/home/x", &jar, now),
              (std::vector<http::HeaderPair>{{"Accept", "*/*"},
                                             {"authorization", "Bearer t"},
                                             {"HOST", "named.test"},
                                             {"X-After", "1"},
                                             {"Cookie", "deep=3; sid=1"}}));
    EXPECT_EQ(headers_after_redirect(first, first_url, "http://b.test/", &jar, now),
              (std::vector<http::HeaderPair>{{"Accept", "*/*"}, {"X-After", "1"}, {"Cookie", "b=2"}}));
    EXPECT_EQ(headers_after_redirect(first, first_url, "http://c.test/", &jar, now),
              (std::vector<http::HeaderPair>{{"Accept", "*/*"}, {"X-After", "1"}}));
}

TEST(RedirectRules, LocationsResolveAsLibcurlResolvesThem) {
    const std::string base = "http://user:pw@a.test:8080/dir/page?q=1";
    struct Case {
        std::string_view location;
        std::string_view url;
    };
    const Case cases[] = {
        {"/home", "http://user:pw@a.test:8080/home"},
        {"next", "http://user:pw@a.test:8080/dir/next"},
        {"../up?x=1#frag", "http://user:pw@a.test:8080/up?x=1#frag"},
        {"?only=query", "http://user:pw@a.test:8080/dir/page?only=query"},
        {"//b.test/x", "http://b.test/x"},
        {"https://b.test:9443/y", "https://b.test:9443/y"},
        {"/with space/\xc3\xa9", "http://user:pw@a.test:8080/with%20space/%c3%a9"},
        // Resolved as any other: the transfer refuses it when it would be sent.
        {"file:///etc/passwd", "file:///etc/passwd"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.location);
        const auto resolved = resolve_location(base, c.location);
        ASSERT_TRUE(resolved) << resolved.error().display();
        EXPECT_EQ(*resolved, c.url);
    }
    const auto bad = resolve_location(base, "http://[::1/x");
    ASSERT_FALSE(bad);
    ASSERT_TRUE(std::holds_alternative<te::InvalidUrl>(bad.error().kind)) << bad.error().display();
    EXPECT_TRUE(bad.error().display().starts_with(
        fmt::format("invalid URL: {} (The redirect target URL could not be parsed: ",
                    curl_easy_strerror(CURLE_URL_MALFORMAT))))
        << bad.error().display();
}

class RedirectCookies : public test::TransportTest {
  protected:
    void SetUp() override { ASSERT_TRUE(site_.start()); }

    // A GET that keeps cookies, from a jar holding `cookies`, as CookieJar::add_to_request
    // hands it over.
    http::TransportRequest with_jar(std::string url, std::vector<cookies::Cookie> held = {}) {
        http::TransportRequest get = request("GET", std::move(url));
        const cookies::CookieJar jar(held);
        if (auto value = jar.header_for(get.url, now)) get.headers.push_back({"Cookie", std::move(*value)});
        get.cookie_jar = std::move(held);
        return get;
    }

    test_support::LoginServer site_;
};

// The reported fault: the session cookie of a login's 302 was neither sent to the page it
// led to nor handed back.
TEST_F(RedirectCookies, TheLoginCookieGoesWithTheNextRequestAndComesBack) {
    const test::Outcome outcome = send(with_jar(site_.url("/login")));
    ASSERT_TRUE(outcome) << outcome.error().display();
    EXPECT_EQ(outcome->status, 200);
    EXPECT_EQ(test::body_bytes(outcome->body), "/home cookie=sid=s3cret auth=-\n");
    EXPECT_EQ(outcome->effective_url, site_.url("/home"));
    ASSERT_EQ(outcome->redirects.size(), 1U);
    const http::Redirect& login = outcome->redirects[0];
    EXPECT_EQ(login.url, site_.url("/login"));
    EXPECT_EQ(login.status, 302);
    EXPECT_NE(std::ranges::find(login.headers, http::HeaderPair{"Set-Cookie", "sid=s3cret; Path=/"}),
              login.headers.end());

    // Filed into a jar, the chain's cookie goes with the next request of a run.
    cookies::CookieJar jar;
    jar.store_response(*outcome, httpfile::Request{}, now);
    EXPECT_EQ(jar.header_for(site_.url("/other"), now), "sid=s3cret");
}

// A request that keeps no cookies (the no-cookie-jar directive) sends none after a redirect
// either; the redirect is still handed back, for the caller to ignore.
TEST_F(RedirectCookies, WithoutAJarNothingIsCarried) {
    const test::Outcome outcome = send(request("GET", site_.url("/login")));
    ASSERT_TRUE(outcome) << outcome.error().display();
    EXPECT_EQ(test::body_bytes(outcome->body), "/home cookie=- auth=-\n");
    EXPECT_EQ(outcome->redirects.size(), 1U);
}

// Each request of the chain carries what matches its own URL: the jar's cookie for /home does
// not go to /login, and goes to /home with the one the login set, longest path first.
TEST_F(RedirectCookies, EveryRequestOfTheChainCarriesWhatMatchesItsUrl) {
    const test::Outcome outcome =
        send(with_jar(site_.url("/login"), {host_cookie("pre", "1", "127.0.0.1", "/home")}));
    ASSERT_TRUE(outcome) << outcome.error().display();
    EXPECT_EQ(site_.seen(), (std::vector<std::string>{"/login cookie=- auth=-\n",
                                                      "/home cookie=pre=1; sid=s3cret auth=-\n"}));
}

// 127.0.0.1 and localhost are two hosts: what one sets, or holds in the jar, never goes to the
// other, and the other cannot set a cookie for the first.
TEST_F(RedirectCookies, AnotherHostGetsNoneOfTheFirstHostsCookies) {
    const std::string to = site_.localhost_url("/set-for?domain=127.0.0.1");
    http::TransportRequest get = with_jar(site_.url("/login?to=" + test_support::LoginServer::encode(to)),
                                          {host_cookie("a", "1", "127.0.0.1", "/")});
    get.headers.push_back({"Authorization", "Bearer secret"});
    const test::Outcome outcome = send(std::move(get));
    ASSERT_TRUE(outcome) << outcome.error().display();
    EXPECT_EQ(site_.seen(),
              (std::vector<std::string>{"/login cookie=a=1 auth=Bearer secret\n",
                                        "/set-for cookie=- auth=-\n", "/home cookie=- auth=-\n"}));
    EXPECT_EQ(outcome->effective_url, site_.localhost_url("/home"));
    ASSERT_EQ(outcome->redirects.size(), 2U);
    EXPECT_EQ(outcome->redirects[1].url, to);

    cookies::CookieJar jar({host_cookie("a", "1", "127.0.0.1", "/")});
    jar.store_response(*outcome, httpfile::Request{}, now);
    EXPECT_EQ(jar.header_for(site_.url("/"), now), "a=1; sid=s3cret");
    EXPECT_EQ(jar.header_for(site_.localhost_url("/"), now), std::nullopt);
}

// Without a jar, a Cookie header of the request's own is a credential like Authorization: it
// goes back to the first origin but never to another.
TEST_F(RedirectCookies, OwnCookieHeaderStaysWithTheFirstOrigin) {
    http::TransportRequest get = request("GET", site_.url("/login?to=" + site_.localhost_url("/home")));
    get.headers = {{"Cookie", "own=1"}, {"Authorization", "Bearer secret"}};
    ASSERT_TRUE(send(get));
    get.url = site_.url("/login");
    ASSERT_TRUE(send(std::move(get)));
    EXPECT_EQ(site_.seen(),
              (std::vector<std::string>{"/login cookie=own=1 auth=Bearer secret\n", "/home cookie=- auth=-\n",
                                        "/login cookie=own=1 auth=Bearer secret\n",
                                        "/home cookie=own=1 auth=Bearer secret\n"}));
}

class Redirecting : public test::TransportTest {
  protected:
    void SetUp() override {
        auto& server = http_.server();
        server.set_payload_max_length(1024 * 1024);
        server.Post(R"(/status/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
            res.set_redirect("/landing", std::stoi(req.matches[1]));
        });
        const auto landing = [](const httplib::Request& req, httplib::Response& res) {
            res.set_content(fmt::format("{} {} bytes", req.method, req.body.size()), "text/plain");
        };
        server.Get("/landing", landing);
        server.Post("/landing", landing);
        // A redirect whose own body would not fit in memory.
        server.Get("/large", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(test::pattern(3 * 1024 * 1024), "application/octet-stream");
            res.set_redirect("/landing", 302);
        });
        server.Get(R"(/slow/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
            std::this_thread::sleep_for(std::chrono::milliseconds(400));
            res.set_redirect(fmt::format("/slow/{}", std::stoi(req.matches[1]) + 1), 302);
        });
        ASSERT_TRUE(http_.start());
    }
    test_support::HttpServer http_;
};

// A file body is read once, while it is sent. A redirect that turns the request into a GET
// needs it no more; one that repeats the request cannot have it again.
TEST_F(Redirecting, FileBodyAfterARedirect) {
    const test::ScratchDir dir;
    const std::filesystem::path file = dir.write("body.bin", test::pattern(100'000));
    // Not the form type that libcurl names by default, which the server takes only in small sizes.
    const auto post_file = [&](int status) {
        http::TransportRequest post =
            request("POST", http_.url(fmt::format("/status/{}", status)), http::transport_body::File{file});
        post.headers = {{"Content-Type", "application/octet-stream"}};
        return send(std::move(post));
    };
    for (const int status : {301, 302, 303}) {
        SCOPED_TRACE(status);
        const test::Outcome outcome = post_file(status);
        ASSERT_TRUE(outcome) << outcome.error().display();
        EXPECT_EQ(test::body_bytes(outcome->body), "GET 0 bytes") << *outcome;
    }
    for (const int status : {307, 308}) {
        SCOPED_TRACE(status);
        const test::Outcome outcome = post_file(status);
        ASSERT_FALSE(outcome);
        ASSERT_TRUE(std::holds_alternative<te::Other>(outcome.error().kind)) << outcome.error().display();
        EXPECT_EQ(outcome.error().display(),
                  fmt::format("{} (a file body is sent only once; {} asks for it again)",
                              curl_easy_strerror(CURLE_SEND_FAIL_REWIND), status));
    }
    // Bytes are sent again.
    const test::Outcome repeated =
        send(request("POST", http_.url("/status/307"), http::transport_body::Bytes{"abc"}));
    ASSERT_TRUE(repeated) << repeated.error().display();
    EXPECT_EQ(test::body_bytes(repeated->body), "POST 3 bytes");
}

// The body of a redirect that is followed is dropped as it arrives, as libcurl drops it: it
// neither counts nor spills to a file.
TEST_F(Redirecting, TheBodyOfAFollowedRedirectIsDropped) {
    const test::ScratchDir tmp;
    const test::ScopedTmpdir scoped(tmp.path());
    http::TransportRequest get = request("GET", http_.url("/large"));
    get.options.max_body_in_memory = 1024;
    const test::Outcome outcome = send(std::move(get));
    ASSERT_TRUE(outcome) << outcome.error().display();
    EXPECT_EQ(test::body_bytes(outcome->body), "GET 0 bytes");
    EXPECT_EQ(outcome->size, 11U);
    EXPECT_TRUE(std::holds_alternative<http::response_body::InMemory>(outcome->body));
    EXPECT_TRUE(std::filesystem::is_empty(tmp.path()));
}

// The time limit is for the whole chain: each request here is well within it, the chain not.
TEST_F(Redirecting, TheTimeLimitCoversTheWholeChain) {
    http::TransportRequest get = request("GET", http_.url("/slow/0"));
    get.options.timeout = Duration::from_millis(1000);
    const test::Outcome outcome = send(std::move(get));
    ASSERT_FALSE(outcome);
    EXPECT_EQ(outcome.error(), http::TransportError{te::Timeout{}});
}

}  // namespace
}  // namespace tavelin::http_curl
