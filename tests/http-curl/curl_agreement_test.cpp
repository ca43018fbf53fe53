// The curl command we export, and the request we import from a curl command, checked
// against the real curl program: both are sent to one echo server, and what it received
// from our transport must match what it received from /usr/bin/curl. Exported proxy
// settings are checked the same way, through real proxies (tinyproxy, microsocks).

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <spawn.h>
#include <sys/wait.h>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "core/cancel/cancel_token.hpp"
#include "core/http/prepare.hpp"
#include "core/import/curl/export.hpp"
#include "core/import/curl/import.hpp"
#include "core/import/curl/words.hpp"
#include "core/template/context.hpp"
#include "http-curl/handles.hpp"
#include "http-curl/transfer.hpp"
#include "tests/http-curl/transport_fixture.hpp"
#include "tests/support/http_server.hpp"
#include "tests/support/raw_server.hpp"
#include "tests/support/scoped_env.hpp"
#include "tests/support/servers.hpp"

extern char** environ;

namespace tavelin::http_curl {
namespace {

namespace tb = http::transport_body;
namespace pd = http::part_data;
namespace fs = std::filesystem;

// One request as the server received it.
struct Seen {
    std::string peer;  // the client address: each proxy connects from a loopback address of its own
    std::string method;
    std::string target;                                        // path and query, as on the request line
    std::vector<std::pair<std::string, std::string>> headers;  // names lower-cased, arrival order
    std::string body;
    bool operator==(const Seen&) const = default;
};

std::string lower(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

std::string describe(const Seen& seen) {
    std::string out = fmt::format("from {}: {} {}\n", seen.peer, seen.method, seen.target);
    for (const auto& [name, value] : seen.headers) out += fmt::format("{}: {}\n", name, value);
    out += fmt::format("body ({} bytes): {:?}\n", seen.body.size(), seen.body);
    return out;
}

// Records every request whole: the head before routing, the raw body in the route.
class EchoServer {
  public:
    EchoServer() {
        auto& server = http_.server();
        server.set_pre_routing_handler([this](const httplib::Request& req, httplib::Response&) {
            Seen seen{.peer = req.remote_addr,
                      .method = req.method,
                      .target = req.target,
                      .headers = {},
                      .body = {}};
            // httplib's headers are a sorted map; the order is not what was sent, so it is
            // not compared.
            for (const auto& [name, value] : req.headers) {
                if (name == "REMOTE_ADDR" || name == "REMOTE_PORT" || name == "LOCAL_ADDR" ||
                    name == "LOCAL_PORT")
                    continue;
                seen.headers.emplace_back(lower(name), value);
            }
            {
                const std::lock_guard lock(lock_);
                seen_.push_back(std::move(seen));
            }
            // httplib parses a multipart body itself and hands on only its parts; under another
            // type the route reads the bytes as sent. The request is the server's own
            // non-const object, so changing it here is defined.
            auto& headers = const_cast<httplib::Request&>(req).headers;
            for (auto& [name, value] : headers) {
                if (lower(name) == "content-type" && lower(value).starts_with("multipart/"))
                    value = "application/x-echo-multipart";
            }
            return httplib::Server::HandlerResponse::Unhandled;
        });
        const auto plain = [this](const httplib::Request& req, httplib::Response& res) {
            finish(req, req.body, res);
        };
        const auto streamed = [this](const httplib::Request& req, httplib::Response& res,
                                     const httplib::ContentReader& reader) {
            std::string body;
            // A request without a length sent no body (a POST turned bodiless by a redirect);
            // the reader would wait for one until the server's read times out.
            if (req.has_header("Content-Length") || req.has_header("Transfer-Encoding")) {
                reader([&](const char* data, std::size_t size) {
                    body.append(data, size);
                    return true;
                });
            }
            finish(req, std::move(body), res);
        };
        server.Get(".*", plain);
        server.Options(".*", plain);
        server.Post(".*", streamed);
        server.Put(".*", streamed);
        server.Patch(".*", streamed);
        server.Delete(".*", streamed);
    }

    std::expected<void, std::string> start() { return http_.start(); }
    std::string url(std::string_view path) const { return http_.url(path); }
    std::uint16_t port() const { return http_.port(); }

    void clear() {
        const std::lock_guard lock(lock_);
        seen_.clear();
    }
    std::vector<Seen> seen() const {
        const std::lock_guard lock(lock_);
        return seen_;
    }

  private:
    // "/redirect/{status}" answers with that redirect, to its parameter "to" or to "/landed";
    // every other path with "ok".
    void finish(const httplib::Request& req, std::string body, httplib::Response& res) {
        {
            const std::lock_guard lock(lock_);
            if (!seen_.empty()) seen_.back().body = std::move(body);
        }
        if (req.path.starts_with("/redirect/")) {
            const std::string to = req.has_param("to") ? req.get_param_value("to") : "/landed";
            res.set_redirect(to, std::stoi(req.path.substr(10)));
            return;
        }
        res.set_content("ok", "text/plain");
    }

    mutable std::mutex lock_;
    std::vector<Seen> seen_;
    test_support::HttpServer http_;
};

void PrintTo(const Seen& seen, std::ostream* os) {
    *os << describe(seen);
}

std::optional<std::string> header(const Seen& seen, std::string_view name) {
    for (const auto& [n, v] : seen.headers)
        if (n == name) return v;
    return std::nullopt;
}

// The parts of a request that both senders must agree on: headers sorted, without the ones
// each program sets its own way, and any multipart boundary replaced by one fixed token.
Seen comparable(Seen seen) {
    // Accept-Encoding: the transport always asks for compressed content, while curl does so
    // only with --compressed, which an imported command may lack; the export check compares
    // it on its own.
    std::erase_if(seen.headers, [](const auto& h) {
        return h.first == "user-agent" || h.first == "accept-encoding" ||
               (h.first == "accept" && h.second == "*/*");
    });
    const std::optional<std::string> type = header(seen, "content-type");
    if (type && lower(*type).starts_with("multipart/")) {
        const std::size_t at = type->find("boundary=");
        if (at != std::string::npos) {
            const std::string boundary = type->substr(at + 9);
            for (std::size_t p = 0; (p = seen.body.find(boundary, p)) != std::string::npos;) {
                seen.body.replace(p, boundary.size(), "BOUNDARY");
                p += 8;
            }
            for (auto& [name, value] : seen.headers) {
                if (name == "content-type") value = type->substr(0, at + 9) + "BOUNDARY";
                // The length follows the boundary's; the bytes themselves are compared.
                if (name == "content-length") value = "(multipart)";
            }
        }
    }
    std::ranges::sort(seen.headers);
    return seen;
}

// Runs curl with these arguments, never through a shell, in `folder`; its exit status.
int run_curl(std::vector<std::string> words, const fs::path& folder) {
    // -q first: no ~/.curlrc may add options of its own.
    words.insert(words.begin() + 1, "-q");
    for (const char* extra : {"-s", "-o", "/dev/null"}) words.emplace_back(extra);
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    pid_t pid = 0;
    const int spawned = ::posix_spawn(&pid, "/usr/bin/curl", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return -1;
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class Agreement : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { global_init(); }
    void SetUp() override { ASSERT_TRUE(echo_.start()); }

    // What the server received from one send through our transport.
    std::optional<Seen> through_transport(http::TransportRequest request) {
        echo_.clear();
        const cancel::CancelToken token;
        const auto outcome = transfer(std::move(request), token);
        if (!outcome) {
            ADD_FAILURE() << "transport: " << outcome.error().display();
            return std::nullopt;
        }
        return only_one("transport");
    }

    std::optional<Seen> through_curl(std::vector<std::string> words) {
        echo_.clear();
        const int status = run_curl(std::move(words), tmp_.path());
        if (status != 0) {
            ADD_FAILURE() << "curl exited with " << status;
            return std::nullopt;
        }
        return only_one("curl");
    }

    // Every request that one send through our transport, or one run of curl, made.
    std::vector<Seen> all_through_transport(http::TransportRequest request) {
        echo_.clear();
        const cancel::CancelToken token;
        const auto outcome = transfer(std::move(request), token);
        if (!outcome) ADD_FAILURE() << "transport: " << outcome.error().display();
        return echo_.seen();
    }
    std::vector<Seen> all_through_curl(std::vector<std::string> words) {
        echo_.clear();
        if (const int status = run_curl(std::move(words), tmp_.path()); status != 0) {
            ADD_FAILURE() << "curl exited with " << status;
        }
        return echo_.seen();
    }

    std::optional<Seen> only_one(std::string_view who) {
        std::vector<Seen> seen = echo_.seen();
        if (seen.size() != 1) {
            ADD_FAILURE() << who << " made " << seen.size() << " requests";
            return std::nullopt;
        }
        return std::move(seen.front());
    }

    EchoServer echo_;
    test::ScratchDir tmp_;
};

http::TransportRequest make(std::string method, std::string url, std::vector<http::HeaderPair> headers = {},
                            http::TransportBody body = tb::None{}) {
    http::TransportRequest request = test::request(std::move(method), std::move(url), std::move(body));
    request.headers = std::move(headers);
    return request;
}

http::TransportPart text_part(std::string name, std::string value) {
    return {.name = std::move(name),
            .filename = std::nullopt,
            .content_type = std::nullopt,
            .data = pd::Bytes{std::move(value)}};
}

TEST_F(Agreement, ExportedCommandSendsWhatTheTransportSends) {
    const fs::path body_file = tmp_.write("body.bin", "line one\r\nline two\n\ttabbed \"quoted\" \\ end\n");
    const fs::path upload = tmp_.write("upload.txt", "uploaded bytes\r\nsecond line\n");
    const fs::path odd_name = tmp_.write("a;b,c.txt", "odd name\n");

    struct Case {
        std::string name;
        http::TransportRequest request;
    };
    std::vector<Case> cases;
    cases.push_back({"get with query and headers",
                     make("GET", echo_.url("/items?q=a%20b&x=1&empty="),
                          {{"X-Custom", "one two"}, {"X-Quote", "it's \"quoted\""}, {"X-Empty", ""}})});
    cases.push_back({"url with brackets", make("GET", echo_.url("/list?a[]=1&b={x}"))});
    cases.push_back({"head", make("HEAD", echo_.url("/head"))});
    {
        // The transport drops a HEAD's body. Given one, curl would wait for a response body
        // that a HEAD never gets; the time limit ends that wait.
        http::TransportRequest head =
            make("HEAD", echo_.url("/head"), {{"Content-Type", "text/plain"}}, tb::Bytes{"not sent"});
        head.options.timeout = Duration{.secs = 20, .nanos = 0};
        cases.push_back({"head with a body", std::move(head)});
    }
    cases.push_back({"delete", make("DELETE", echo_.url("/items/7"), {{"X-Reason", "done"}})});
    cases.push_back({"options", make("OPTIONS", echo_.url("/"))});
    cases.push_back({"post json", make("POST", echo_.url("/json"), {{"Content-Type", "application/json"}},
                                       tb::Bytes{R"({"a": [1, 2], "b": "x y", "c": "@not-a-file"})"})});
    cases.push_back(
        {"put form", make("PUT", echo_.url("/form"), {{"Content-Type", "application/x-www-form-urlencoded"}},
                          tb::Bytes{"a=1&b=x%20y&c=%40at"})});
    cases.push_back(
        {"post without a type", make("POST", echo_.url("/raw"), {}, tb::Bytes{"@starts-with-at"})});
    cases.push_back(
        {"patch with body starting with <",
         make("PATCH", echo_.url("/p"), {{"Content-Type", "text/plain"}}, tb::Bytes{"<not-a-file"})});
    // httplib reads no body of a GET, so a body goes with a method whose body it reads.
    cases.push_back({"delete with a body", make("DELETE", echo_.url("/d"), {}, tb::Bytes{"payload"})});
    cases.push_back({"post body file", make("POST", echo_.url("/file"), {{"Content-Type", "text/plain"}},
                                            tb::File{body_file})});
    cases.push_back({"put body file", make("PUT", echo_.url("/file"), {}, tb::File{body_file})});
    cases.push_back({"multipart", make("POST", echo_.url("/upload?k=v"), {{"X-Trace", "1"}},
                                       tb::Multipart{{
                                           text_part("plain", "hello world"),
                                           text_part("at", "@upload.txt"),
                                           text_part("lt", "<upload.txt"),
                                           text_part("semi", "a;type=text/html"),
                                           text_part("quotes", "say \"hi\" \\ back"),
                                           {.name = "typed",
                                            .filename = std::nullopt,
                                            .content_type = "application/json",
                                            .data = pd::Bytes{R"({"k": 1})"}},
                                           {.name = "file",
                                            .filename = std::nullopt,
                                            .content_type = std::nullopt,
                                            .data = pd::File{upload}},
                                           {.name = "renamed",
                                            .filename = "other name.txt",
                                            .content_type = "text/csv",
                                            .data = pd::File{upload}},
                                           {.name = "odd",
                                            .filename = std::nullopt,
                                            .content_type = std::nullopt,
                                            .data = pd::File{odd_name}},
                                       }})});
    cases.push_back({"multipart put with its own type header",
                     make("PUT", echo_.url("/upload"), {{"Content-Type", "multipart/form-data"}},
                          tb::Multipart{{text_part("only", "@")}})});
    {
        http::TransportRequest options = make("POST", echo_.url("/opts"), {{"X-A", "b"}}, tb::Bytes{"x=1"});
        options.options.follow_redirects = false;
        options.options.timeout = Duration{.secs = 30, .nanos = 500'000'000};
        options.options.connect_timeout = Duration{.secs = 10, .nanos = 0};
        options.options.verify_tls = false;
        cases.push_back({"options: no redirects, timeouts, insecure", std::move(options)});
    }
    {
        http::TransportRequest v11 = make("GET", echo_.url("/v11"));
        v11.options.http_version = "HTTP/1.1";
        cases.push_back({"http/1.1", std::move(v11)});
    }

    for (const Case& c : cases) {
        const std::vector<std::string> words = import_::curl::to_words(c.request);
        SCOPED_TRACE(fmt::format("{}: {}", c.name, import_::curl::to_command(c.request)));
        const std::optional<Seen> ours = through_transport(c.request);
        const std::optional<Seen> theirs = through_curl(words);
        if (!ours || !theirs) continue;
        EXPECT_EQ(comparable(*ours), comparable(*theirs));
        // The exported --compressed asks for the same encodings as the transport.
        EXPECT_TRUE(header(*ours, "accept-encoding").has_value());
        EXPECT_EQ(header(*ours, "accept-encoding"), header(*theirs, "accept-encoding"));
    }
}

// The transport follows redirects itself, one request at a time; what each request of a chain
// carries (method, body, headers) must be what curl, and so libcurl's own following, sends.
TEST_F(Agreement, RedirectsAreFollowedAsCurlFollowsThem) {
    struct Request {
        std::string name;
        std::string method;
        http::TransportBody body;
    };
    const std::vector<Request> requests = {
        {"get", "GET", tb::None{}},
        {"head", "HEAD", tb::None{}},
        {"post", "POST", tb::Bytes{"a=1&b=2"}},
        {"post without a body", "POST", tb::None{}},
        {"put", "PUT", tb::Bytes{"{\"k\": 1}"}},
        {"delete", "DELETE", tb::None{}},
        {"multipart", "POST", tb::Multipart{{text_part("field", "value")}}},
    };
    // To another host on the same port ("localhost" and 127.0.0.1), where credentials must not go.
    const std::string elsewhere = fmt::format("http://localhost:{}/landed", echo_.port());
    const std::vector<std::string> targets = {"", "?to=" + elsewhere};
    const std::vector<http::HeaderPair> headers = {{"Content-Type", "application/x-www-form-urlencoded"},
                                                   {"Authorization", "Bearer secret"},
                                                   {"Cookie", "own=1"},
                                                   {"Host", "named.test"},
                                                   {"X-Kept", "1"}};
    for (const int status : {301, 302, 303, 307, 308}) {
        for (const Request& r : requests) {
            for (const std::string& target : targets) {
                const http::TransportRequest request =
                    make(r.method, echo_.url(fmt::format("/redirect/{}{}", status, target)), headers, r.body);
                SCOPED_TRACE(import_::curl::to_command(request));
                std::vector<Seen> ours = all_through_transport(request);
                std::vector<Seen> theirs = all_through_curl(import_::curl::to_words(request));
                ASSERT_EQ(ours.size(), 2U);
                ASSERT_EQ(theirs.size(), ours.size());
                for (std::size_t i = 0; i < ours.size(); ++i)
                    EXPECT_EQ(comparable(ours[i]), comparable(theirs[i]));
            }
        }
    }
}

using test_support::ScopedEnv;

// Takes every header of this name out of the request and returns the first value, so that
// what a proxy adds is checked on its own and kept out of the comparison.
std::optional<std::string> set_aside(Seen& seen, std::string_view name) {
    std::optional<std::string> value = header(seen, name);
    std::erase_if(seen.headers, [&](const auto& h) { return h.first == name; });
    return value;
}

TEST_F(Agreement, ExportedProxySettingCarriesWhatTheTransportSends) {
    using test_support::MicroSocks;
    using test_support::TinyProxy;
    std::expected<TinyProxy, std::string> tinyproxy = TinyProxy::start();
    ASSERT_TRUE(tinyproxy) << tinyproxy.error();
    std::expected<MicroSocks, std::string> microsocks = MicroSocks::start();
    ASSERT_TRUE(microsocks) << microsocks.error();
    // http_proxy names tinyproxy throughout: a manual proxy must win over it and None must
    // ignore it, while System follows it, which shows that both senders do see it.
    ScopedEnv env;
    for (const char* name : {"no_proxy", "NO_PROXY", "all_proxy", "ALL_PROXY"}) env.unset(name);
    env.set("http_proxy", tinyproxy->url());

    // Which proxy carried a request shows in the address it came from: each proxy connects
    // from a loopback address of its own, and tinyproxy adds a Via header naming itself.
    struct Route {
        std::string name;
        http::Proxy proxy;
        std::string_view peer;
        bool via;
    };
    const Route routes[] = {
        {"manual HTTP proxy", http::proxy::Manual{tinyproxy->url()}, TinyProxy::source_address, true},
        {"manual SOCKS5 proxy", http::proxy::Manual{microsocks->url("socks5")}, MicroSocks::source_address,
         false},
        {"manual SOCKS5 proxy, socks5h scheme", http::proxy::Manual{microsocks->url("socks5h")},
         MicroSocks::source_address, false},
        {"no proxy while http_proxy is set", http::proxy::None{}, "127.0.0.1", false},
        {"system proxy, from http_proxy", http::proxy::System{}, TinyProxy::source_address, true},
    };

    const fs::path body_file = tmp_.write("body.bin", "line one\r\nline two\n\t\"quoted\" \\ end\n");
    const fs::path upload = tmp_.write("upload.txt", "uploaded bytes\r\nsecond line\n");
    struct Case {
        std::string name;
        http::TransportRequest request;
    };
    std::vector<Case> cases;
    cases.push_back(
        {"get with query and headers", make("GET", echo_.url("/items?q=a%20b&x=1"),
                                            {{"X-Custom", "one two"}, {"X-Quote", "it's \"quoted\""}})});
    cases.push_back({"post json", make("POST", echo_.url("/json"), {{"Content-Type", "application/json"}},
                                       tb::Bytes{R"({"a": [1, 2], "at": "@not-a-file"})"})});
    cases.push_back({"put body file", make("PUT", echo_.url("/file"), {}, tb::File{body_file})});
    cases.push_back({"multipart", make("POST", echo_.url("/upload"), {},
                                       tb::Multipart{{text_part("plain", "hello world"),
                                                      {.name = "file",
                                                       .filename = std::nullopt,
                                                       .content_type = "text/plain",
                                                       .data = pd::File{upload}}}})});

    for (const Route& route : routes) {
        for (const Case& c : cases) {
            http::TransportRequest request = c.request;
            request.options.proxy = route.proxy;
            SCOPED_TRACE(fmt::format("{}, {}: {}", route.name, c.name, import_::curl::to_command(request)));
            const std::vector<std::string> words = import_::curl::to_words(request);
            std::optional<Seen> ours = through_transport(request);
            std::optional<Seen> theirs = through_curl(words);
            if (!ours || !theirs) continue;
            for (const auto& [who, seen] : {std::pair{"transport", &*ours}, std::pair{"curl", &*theirs}}) {
                SCOPED_TRACE(who);
                EXPECT_EQ(seen->peer, route.peer);
                const std::optional<std::string> via = set_aside(*seen, "via");
                if (route.via) {
                    EXPECT_NE(via.value_or("").find("tavelin-proxy"), std::string::npos)
                        << via.value_or("(none)");
                } else {
                    EXPECT_EQ(via, std::nullopt);
                }
            }
            EXPECT_EQ(comparable(*ours), comparable(*theirs));
            EXPECT_EQ(header(*ours, "accept-encoding"), header(*theirs, "accept-encoding"));
        }
    }
}

std::string replace_all(std::string text, std::string_view from, std::string_view to) {
    for (std::size_t p = 0; (p = text.find(from, p)) != std::string::npos; p += to.size())
        text.replace(p, from.size(), to);
    return text;
}

// The echo server's HTTP library drops headers whose value is empty, so their lines are read
// off the wire here: an empty header must reach the server, and the same way from both.
TEST_F(Agreement, AnEmptyHeaderArrivesFromBothAsTheSameLine) {
    std::mutex lock;
    std::vector<std::string> heads;
    test_support::RawServer raw([&](test_support::RawConnection& connection) {
        if (const auto request = connection.read_request()) {
            {
                const std::lock_guard guard(lock);
                heads.push_back(request->head);
            }
            connection.send("HTTP/1.1 204 No Content\r\nConnection: close\r\n\r\n");
        }
    });
    const http::TransportRequest request =
        make("GET", raw.url("/empty"), {{"X-Empty", ""}, {"X-After", "1"}});
    SCOPED_TRACE(import_::curl::to_command(request));
    const cancel::CancelToken token;
    const auto ours = transfer(request, token);
    ASSERT_TRUE(ours) << ours.error().display();
    std::vector<std::string> words = import_::curl::to_words(request);
    words.emplace_back("--noproxy");
    words.emplace_back("*");
    ASSERT_EQ(run_curl(std::move(words), tmp_.path()), 0);

    const std::lock_guard guard(lock);
    ASSERT_EQ(heads.size(), 2U);
    const auto empty_line = [](const std::string& head) {
        const std::size_t at = head.find("\r\nX-Empty:");
        if (at == std::string::npos) return std::string("(missing)");
        return head.substr(at + 2, head.find("\r\n", at + 2) - at - 2);
    };
    EXPECT_EQ(empty_line(heads[0]), "X-Empty:");
    EXPECT_EQ(empty_line(heads[1]), empty_line(heads[0]));
}

TEST_F(Agreement, ImportedCommandSendsWhatCurlSends) {
    tmp_.write("upload.txt", "uploaded bytes\r\nsecond line\n");
    tmp_.write("body.bin", "raw body\r\nkept as is\n");

    struct Case {
        std::string name;
        std::string command;  // "{U}" stands for the server's "http://127.0.0.1:port"
        std::string posix;    // the same command for a POSIX shell; empty: `command` is one
        // A header our import gets wrong, name and the value it sends; kept visible so that a
        // fix shows here. Everything else must still agree.
        std::optional<std::pair<std::string, std::string>> known_wrong_header = std::nullopt;
    };
    const Case cases[] = {
        {"posix put json", R"(curl -X PUT '{U}/items?id=7' \
  -H 'Content-Type: application/json' \
  -H "X-Note: it's \"here\"" \
  --data-raw '{"name": "x y", "at": "@x"}' \
  -u 'user:pw')",
         ""},
        {"posix form data", R"(curl '{U}/form' -H 'X-A: 1' \
  -d 'a=1&b=two words' -d c=3 \
  -u user:)",
         ""},
        {"posix json option", R"(curl {U}/json --json '{"k": [1, 2]}' -u alice:secret)", ""},
        // curl's own header gives way to one the command sets, and a repeated option counts once.
        {"posix user and own authorization", R"(curl {U}/auth -u user:pw -H 'Authorization: Bearer tok')",
         ""},
        {"posix own authorization before user", R"(curl {U}/auth -H 'authorization: Bearer tok' -u user:pw)",
         ""},
        {"posix user twice", R"(curl {U}/auth -u first:one -u second:two)", ""},
        {"posix user removed", R"(curl {U}/auth -H 'Authorization:' -u user:pw)", ""},
        {"posix referer and own referer",
         R"(curl {U}/ref -e https://a.example/ -H 'Referer: https://b.example/')", ""},
        {"posix binary file body",
         R"(curl {U}/bin -X PUT --data-binary @body.bin -H 'Content-Type: text/plain')", ""},
        {"posix multipart", R"(curl -X POST {U}/upload \
  -F 'title=hello world' \
  -F "doc=@upload.txt;type=text/plain" \
  -F 'named=@upload.txt;filename=other.txt' \
  -H 'X-Trace: 1' -u user:pw)",
         ""},
        // cmd.exe as browsers write it: every quote escaped as ^" so that cmd.exe sees none
        // and curl.exe's own argument parser takes them; \^" is a quote inside a word.
        {"cmd patch json",
         "curl ^\"{U}/items?id=8^\" ^\r\n"
         "  -X PATCH ^\r\n"
         "  -H ^\"Content-Type: application/json^\" ^\r\n"
         "  -H ^\"X-Note: say \\^\"hi\\^\"^\" ^\r\n"
         "  --data-raw ^\"^{^\\^\"name^\\^\": ^\\^\"x y^\\^\"^}^\" ^\r\n"
         "  -u user:pw",
         R"(curl '{U}/items?id=8' -X PATCH -H 'Content-Type: application/json' -H 'X-Note: say "hi"' )"
         R"(--data-raw '{"name": "x y"}' -u user:pw)"},
        {"cmd form data",
         "curl \"{U}/form\" ^\n"
         "  -d \"a=1^&b=2\" ^\n"
         "  --data-raw \"c=@3\" ^\n"
         "  -u \"user:\"",
         R"(curl '{U}/form' -d 'a=1&b=2' --data-raw 'c=@3' -u 'user:')"},
        {"cmd multipart",
         "curl \"{U}/up\" ^\n"
         "  -F \"title=hello there\" ^\n"
         "  -F \"doc=@upload.txt\" ^\n"
         "  -u user:",
         R"(curl '{U}/up' -F 'title=hello there' -F 'doc=@upload.txt' -u user:)"},
        {"powershell post json",
         "curl.exe -X POST \"{U}/ps?x=1\" `\n"
         "  -H \"Content-Type: application/json\" `\n"
         "  -H 'X-Single: single' `\n"
         "  --data-raw '{\"a\": \"b c\"}' `\n"
         "  -u user:pw",
         R"(curl -X POST '{U}/ps?x=1' -H 'Content-Type: application/json' -H 'X-Single: single' )"
         R"(--data-raw '{"a": "b c"}' -u user:pw)"},
        {"powershell json option",
         "curl.exe \"{U}/psj\" `\r\n"
         "  --json '{\"k\": 1}' `\r\n"
         "  -u user:",
         R"(curl '{U}/psj' --json '{"k": 1}' -u user:)"},
        // In a single-quoted PowerShell string '' is one quote.
        {"powershell doubled single quote",
         "curl.exe \"{U}/psq\" `\n"
         "  -H 'X-Single: it''s' `\n"
         "  -u user:pw",
         R"(curl '{U}/psq' -H "X-Single: it's" -u user:pw)"},
        {"powershell multipart",
         "curl.exe \"{U}/psf\" `\n"
         "  -F \"title=hi there\" `\n"
         "  -F \"doc=@upload.txt;type=text/plain\" `\n"
         "  -u user:pw",
         R"(curl '{U}/psf' -F 'title=hi there' -F 'doc=@upload.txt;type=text/plain' -u user:pw)"},
    };

    std::string base = echo_.url("");
    if (base.ends_with('/')) base.pop_back();
    for (const Case& c : cases) {
        const std::string command = replace_all(c.command, "{U}", base);
        const std::string posix = replace_all(c.posix.empty() ? c.command : c.posix, "{U}", base);
        SCOPED_TRACE(fmt::format("{}: {}", c.name, command));

        const auto imported = import_::curl::from_command(command);
        ASSERT_TRUE(imported) << imported.error().message();
        const auto prepared =
            http::prepare_request(*imported, template_::VarContext{}, tmp_.path(), test::direct_options());
        ASSERT_TRUE(prepared) << prepared.error().display();
        auto words = import_::curl::split_words(posix);
        ASSERT_TRUE(words) << words.error().message();
        // The transport goes direct; so must curl, whatever proxy the environment names.
        words->emplace_back("--noproxy");
        words->emplace_back("*");

        const std::optional<Seen> ours = through_transport(*prepared);
        const std::optional<Seen> theirs = through_curl(std::move(*words));
        if (!ours || !theirs) continue;
        Seen ours_fixed = *ours;
        if (c.known_wrong_header) {
            const auto& [name, value] = *c.known_wrong_header;
            EXPECT_EQ(header(*ours, name), value);
            EXPECT_NE(header(*theirs, name), value);
            for (auto& h : ours_fixed.headers)
                if (h.first == name) h.second = header(*theirs, name).value_or("");
        }
        EXPECT_EQ(comparable(ours_fixed), comparable(*theirs));
    }
}

}  // namespace
}  // namespace tavelin::http_curl
