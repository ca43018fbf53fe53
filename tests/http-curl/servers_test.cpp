// CurlTransport against real servers started here on 127.0.0.1: nginx with a certificate of
// a CA made for the run (TLS, HTTP/2), tinyproxy (HTTP proxy) and microsocks (SOCKS5).
// Which proxy carried a request shows in the client address nginx saw (/peer): each proxy
// connects from a loopback address of its own.

#include <gtest/gtest.h>

#include <cstdlib>
#include <expected>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "core/cancel/cancel_token.hpp"
#include "core/http/records.hpp"
#include "http-curl/curl_transport.hpp"
#include "runtime/runtime.hpp"
#include "tests/support/raw_server.hpp"
#include "tests/support/scoped_env.hpp"
#include "tests/support/servers.hpp"

namespace tavelin::http_curl {
namespace {

using test_support::MicroSocks;
using test_support::Nginx;
using test_support::TestCa;
using test_support::TinyProxy;

constexpr std::string_view direct_source = "127.0.0.1";

using test_support::ScopedEnv;

struct Servers {
    TestCa ca;
    Nginx nginx;
    TinyProxy tinyproxy;
    MicroSocks microsocks;
};

std::expected<Servers, std::string> start_servers() {
    std::expected<TestCa, std::string> ca = TestCa::generate();
    if (!ca) return std::unexpected(ca.error());
    std::expected<Nginx, std::string> nginx = Nginx::start(*ca);
    if (!nginx) return std::unexpected(nginx.error());
    std::expected<TinyProxy, std::string> tinyproxy = TinyProxy::start();
    if (!tinyproxy) return std::unexpected(tinyproxy.error());
    std::expected<MicroSocks, std::string> microsocks = MicroSocks::start();
    if (!microsocks) return std::unexpected(microsocks.error());
    return Servers{std::move(*ca), std::move(*nginx), std::move(*tinyproxy), std::move(*microsocks)};
}

std::string body_text(const http::Response& response) {
    const auto* memory = std::get_if<http::response_body::InMemory>(&response.body);
    if (memory == nullptr || !memory->bytes) {
        ADD_FAILURE() << "the body is not in memory";
        return {};
    }
    return *memory->bytes;
}

// The servers are started once per test program and shared by its tests (ctest runs each
// test in a program of its own, so each still gets fresh servers).
class RealServersTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        std::expected<runtime::Runtime, runtime::RuntimeError> built =
            runtime::Runtime::build({.worker_threads = 2, .blocking_threads = 4});
        if (!built) {
            startup_error_ = std::string(built.error().message());
            return;
        }
        runtime_.emplace(std::move(*built));
        std::expected<Servers, std::string> servers = start_servers();
        if (!servers) {
            startup_error_ = servers.error();
            return;
        }
        servers_.emplace(std::move(*servers));
    }
    static void TearDownTestSuite() {
        servers_.reset();
        runtime_.reset();
    }
    // A missing server is a failure, never a skip: the test command installs them.
    void SetUp() override { ASSERT_TRUE(servers_.has_value()) << startup_error_; }

    static const Servers& servers() { return *servers_; }

    // A GET that ignores the proxy variables of the machine, so that a test request can go
    // nowhere but where the test sends it.
    static http::TransportRequest get(std::string url) {
        http::TransportRequest request{.method = "GET", .url = std::move(url)};
        request.options.proxy = http::proxy::None{};
        request.options.ca_file = servers().ca.ca_cert();
        return request;
    }

    static std::expected<http::Response, http::TransportError> send(http::TransportRequest request) {
        const std::shared_ptr<Transport> transport =
            std::make_shared<CurlTransport>(runtime_->blocking_executor());
        asio::awaitable<std::expected<http::Response, http::TransportError>> task =
            transport->execute(std::move(request), cancel::CancelToken());
        std::expected<std::expected<http::Response, http::TransportError>, runtime::TaskError> outcome =
            runtime_->block_on(std::move(task));
        if (!outcome) {
            ADD_FAILURE() << "the task failed: " << outcome.error().message() << " "
                          << outcome.error().detail;
            return std::unexpected(http::TransportError{http::transport_error::Other{"task failed"}});
        }
        return std::move(*outcome);
    }

    // The client address nginx saw, from /peer's "{address}|{Via}".
    static std::string source_of(const http::Response& response) {
        const std::string body = body_text(response);
        return body.substr(0, body.find('|'));
    }

  private:
    static inline std::optional<runtime::Runtime> runtime_;
    static inline std::optional<Servers> servers_;
    static inline std::string startup_error_;
};

TEST_F(RealServersTest, TlsVerificationWithAndWithoutTheTestCa) {
    enum class Ca { Test, None, MissingFile };
    struct Case {
        std::string_view name;
        Ca ca;
        bool verify_tls;
        bool succeeds;
    };
    const Case cases[] = {
        {"the test CA verifies the server", Ca::Test, true, true},
        {"the default store does not know the test CA", Ca::None, true, false},
        {"a CA file that does not exist", Ca::MissingFile, true, false},
        {"insecure: no verification, no CA", Ca::None, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        http::TransportRequest request = get(servers().nginx.https_url("/static.txt"));
        switch (c.ca) {
            case Ca::Test:
                break;
            case Ca::None:
                request.options.ca_file.reset();
                break;
            case Ca::MissingFile:
                request.options.ca_file = servers().ca.ca_cert().parent_path() / "missing.pem";
                break;
        }
        request.options.verify_tls = c.verify_tls;
        const std::expected<http::Response, http::TransportError> result = send(std::move(request));
        if (!c.succeeds) {
            ASSERT_FALSE(result.has_value());
            EXPECT_TRUE(std::holds_alternative<http::transport_error::Tls>(result.error().kind))
                << result.error().display();
            continue;
        }
        ASSERT_TRUE(result.has_value()) << result.error().display();
        EXPECT_EQ(result->status, 200);
        EXPECT_EQ(result->http_version, "HTTP/2");
        EXPECT_EQ(body_text(*result), Nginx::static_body());
        EXPECT_EQ(result->size, Nginx::static_body().size());
        EXPECT_EQ(result->content_type(), "text/plain");
        // Only a real handshake gives a TLS time: after the connection, before the first byte.
        EXPECT_GT(result->timings.tls, Duration{});
        EXPECT_GE(result->timings.tls, result->timings.connect);
        EXPECT_GE(result->timings.ttfb, result->timings.tls);
    }
}

TEST_F(RealServersTest, HttpVersionAsNginxSawIt) {
    struct Case {
        bool tls;
        std::optional<std::string> version;
        std::string_view response_version;  // the status line's token
        std::string_view server_protocol;   // what nginx saw
    };
    const Case cases[] = {
        {true, std::nullopt, "HTTP/2", "HTTP/2.0"},
        {true, "HTTP/2", "HTTP/2", "HTTP/2.0"},
        {true, "HTTP/2.0", "HTTP/2", "HTTP/2.0"},
        {true, "HTTP/1.1", "HTTP/1.1", "HTTP/1.1"},
        // nginx answers an HTTP/1.0 request with an HTTP/1.1 status line.
        {true, "HTTP/1.0", "HTTP/1.1", "HTTP/1.0"},
        // Only the exact spelling forces a version; anything else lets TLS negotiate HTTP/2.
        {true, "http/1.1", "HTTP/2", "HTTP/2.0"},
        {true, "HTTP/3", "HTTP/2", "HTTP/2.0"},
        // Without TLS the default stays on HTTP/1.1; asking for HTTP/2 offers an upgrade that
        // this port does not take.
        {false, std::nullopt, "HTTP/1.1", "HTTP/1.1"},
        {false, "HTTP/2", "HTTP/1.1", "HTTP/1.1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.tls ? "https " : "http ") << c.version.value_or("(none)"));
        http::TransportRequest request =
            get(c.tls ? servers().nginx.https_url("/protocol") : servers().nginx.http_url("/protocol"));
        request.options.http_version = c.version;
        const std::expected<http::Response, http::TransportError> result = send(std::move(request));
        ASSERT_TRUE(result.has_value()) << result.error().display();
        EXPECT_EQ(result->http_version, c.response_version);
        EXPECT_EQ(body_text(*result), c.server_protocol);
        // HTTP/2 status lines carry no reason; the standard phrase stands in.
        EXPECT_EQ(result->reason, "OK");
    }
}

TEST_F(RealServersTest, ManualProxiesCarryTheRequest) {
    struct Case {
        std::string_view name;
        std::string proxy;
        bool tls;
        std::string_view source;
    };
    const Case cases[] = {
        {"HTTP proxy, plain request", servers().tinyproxy.url(), false, TinyProxy::source_address},
        {"HTTP proxy, CONNECT tunnel", servers().tinyproxy.url(), true, TinyProxy::source_address},
        {"SOCKS5, plain request", servers().microsocks.url("socks5"), false, MicroSocks::source_address},
        {"SOCKS5 resolving at the proxy, TLS", servers().microsocks.url("socks5h"), true,
         MicroSocks::source_address},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        http::TransportRequest request =
            get(c.tls ? servers().nginx.https_url("/peer") : servers().nginx.http_url("/peer"));
        request.options.proxy = http::proxy::Manual{c.proxy};
        const std::expected<http::Response, http::TransportError> result = send(std::move(request));
        ASSERT_TRUE(result.has_value()) << result.error().display();
        EXPECT_EQ(result->status, 200);
        EXPECT_EQ(source_of(*result), c.source);
        if (c.tls) {
            // The proxy's own "200 Connection established" (or nothing, for SOCKS) comes first;
            // only the final response's status line counts.
            EXPECT_EQ(result->http_version, "HTTP/2");
            EXPECT_EQ(result->reason, "OK");
        } else if (c.source == TinyProxy::source_address) {
            EXPECT_NE(body_text(*result).find("tavelin-proxy"), std::string::npos) << body_text(*result);
        }
    }
}

TEST_F(RealServersTest, ProxyVariablesApplyToSystemOnly) {
    ScopedEnv env;
    for (const char* name : {"no_proxy", "NO_PROXY", "all_proxy", "ALL_PROXY", "HTTPS_PROXY"})
        env.unset(name);
    env.set("http_proxy", servers().tinyproxy.url());
    env.set("https_proxy", servers().tinyproxy.url());

    struct Case {
        std::string_view name;
        http::Proxy proxy;
        std::string_view source;
    };
    const Case cases[] = {
        {"system", http::proxy::System{}, TinyProxy::source_address},
        {"none", http::proxy::None{}, direct_source},
        {"manual", http::proxy::Manual{servers().microsocks.url()}, MicroSocks::source_address},
    };
    for (const Case& c : cases) {
        for (const bool tls : {false, true}) {
            SCOPED_TRACE(testing::Message() << c.name << (tls ? " https" : " http"));
            http::TransportRequest request =
                get(tls ? servers().nginx.https_url("/peer") : servers().nginx.http_url("/peer"));
            request.options.proxy = c.proxy;
            const std::expected<http::Response, http::TransportError> result = send(std::move(request));
            ASSERT_TRUE(result.has_value()) << result.error().display();
            EXPECT_EQ(source_of(*result), c.source);
        }
    }
}

TEST_F(RealServersTest, ProxyThatIsNotListeningIsAConnectError) {
    const test_support::RefusingPort closed;
    for (const std::string_view scheme : {"http", "socks5"}) {
        SCOPED_TRACE(scheme);
        http::TransportRequest request = get(servers().nginx.http_url("/peer"));
        request.options.proxy =
            http::proxy::Manual{std::string(scheme) + "://127.0.0.1:" + std::to_string(closed.port())};
        const std::expected<http::Response, http::TransportError> result = send(std::move(request));
        ASSERT_FALSE(result.has_value());
        EXPECT_TRUE(std::holds_alternative<http::transport_error::Connect>(result.error().kind))
            << result.error().display();
    }
}

// A server left running would hold its port, and nginx's workers would outlive a master
// that was stopped alone.
TEST(TestServers, StopWithTheirObjects) {
    std::expected<TestCa, std::string> ca = TestCa::generate();
    ASSERT_TRUE(ca.has_value()) << ca.error();
    std::vector<std::uint16_t> ports;
    {
        std::expected<Nginx, std::string> nginx = Nginx::start(*ca);
        ASSERT_TRUE(nginx.has_value()) << nginx.error();
        std::expected<TinyProxy, std::string> tinyproxy = TinyProxy::start();
        ASSERT_TRUE(tinyproxy.has_value()) << tinyproxy.error();
        std::expected<MicroSocks, std::string> microsocks = MicroSocks::start();
        ASSERT_TRUE(microsocks.has_value()) << microsocks.error();
        ports = {nginx->http_port(), nginx->https_port(), tinyproxy->port(), microsocks->port()};
        for (const std::uint16_t port : ports) EXPECT_TRUE(test_support::accepts(port)) << port;
    }
    for (const std::uint16_t port : ports) EXPECT_FALSE(test_support::accepts(port)) << port;
}

}  // namespace
}  // namespace tavelin::http_curl
