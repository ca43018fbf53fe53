// Sends N small GETs (1,000 by default) one after another to a local nginx through
// CurlTransport, then the same N through one run of the curl program, each request on a new
// connection, and prints both wall times and their ratio (ours / curl's).
//
// Both sides send "Connection: close"; nginx's access log shows afterwards that every request
// of both runs came on a connection of its own and was answered 200, so the two figures
// measure the same work. Rounds alternate between the two; the median of each is reported.
//
//   tavelin_transport_bench [--requests N] [--rounds R] [--workers W] [--blocking-threads B]
//
// W and B size the async runtime (0 workers: one per hardware thread); without them the
// runtime's defaults apply. Each transfer hops from a worker to a blocking thread and back,
// and that hop is most of what separates the two figures, so its cost can be seen here.

#include <curl/curl.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <expected>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <fmt/core.h>
#include <asio/awaitable.hpp>

#include "bench/nginx_log.hpp"
#include "core/cancel/cancel_token.hpp"
#include "core/http/records.hpp"
#include "http-curl/curl_transport.hpp"
#include "runtime/runtime.hpp"
#include "tests/support/servers.hpp"

namespace {

using tavelin::bench::check_log;
using tavelin::bench::median;
using tavelin::bench::read_lines;

using namespace tavelin;
using Clock = std::chrono::steady_clock;

struct Settings {
    int requests = 1000;
    int rounds = 3;
    runtime::RuntimeOptions runtime;
};

std::expected<Settings, std::string> parse_args(int argc, char** argv) {
    Settings settings;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        const bool counted =
            arg == "--requests" || arg == "--rounds" || arg == "--workers" || arg == "--blocking-threads";
        if (counted && i + 1 < argc) {
            const int value = std::atoi(argv[++i]);
            if (value < 0 || (value == 0 && arg != "--workers"))
                return std::unexpected(fmt::format("{} needs a positive number", arg));
            if (arg == "--requests") settings.requests = value;
            if (arg == "--rounds") settings.rounds = value;
            if (arg == "--workers") settings.runtime.worker_threads = static_cast<std::size_t>(value);
            if (arg == "--blocking-threads")
                settings.runtime.blocking_threads = static_cast<std::size_t>(value);
        } else {
            return std::unexpected(fmt::format("unknown argument {}", arg));
        }
    }
    return settings;
}

http::TransportRequest small_get(const std::string& url) {
    http::TransportRequest request{.method = "GET", .url = url, .headers = {{"Connection", "close"}}};
    // Like curl's noproxy below: a proxy variable of the machine must not change the route.
    request.options.proxy = http::proxy::None{};
    return request;
}

asio::awaitable<std::expected<void, std::string>> send_all(std::shared_ptr<http_curl::Transport> transport,
                                                           std::string url, int count) {
    for (int i = 0; i < count; ++i) {
        asio::awaitable<std::expected<http::Response, http::TransportError>> task =
            transport->execute(small_get(url), cancel::CancelToken());
        const std::expected<http::Response, http::TransportError> result = co_await std::move(task);
        if (!result)
            co_return std::unexpected(fmt::format("request {}: {}", i + 1, result.error().display()));
        if (result->status != 200)
            co_return std::unexpected(fmt::format("request {}: status {}", i + 1, result->status));
    }
    co_return std::expected<void, std::string>();
}

// One curl run: every URL is paired with its own output (a lone -o would cover only the first),
// and the options before the URLs apply to all of them. No --parallel: one after another.
std::expected<void, std::string> write_curl_config(const std::filesystem::path& path, const std::string& url,
                                                   int count) {
    std::ofstream out(path, std::ios::trunc);
    out << "silent\nshow-error\nnoproxy = \"*\"\nheader = \"Connection: close\"\n";
    for (int i = 0; i < count; ++i) out << "url = \"" << url << "\"\noutput = \"/dev/null\"\n";
    out.close();
    if (!out) return std::unexpected(fmt::format("cannot write {}", path.string()));
    return {};
}

double millis_since(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

int fail(std::string_view message) {
    fmt::print(stderr, "transport bench: {}\n", message);
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    const std::expected<Settings, std::string> settings = parse_args(argc, argv);
    if (!settings) return fail(settings.error());
    curl_global_init(CURL_GLOBAL_DEFAULT);

    std::expected<test_support::TestCa, std::string> ca = test_support::TestCa::generate();
    if (!ca) return fail(ca.error());
    std::expected<test_support::Nginx, std::string> nginx = test_support::Nginx::start(*ca);
    if (!nginx) return fail(nginx.error());
    std::expected<test_support::TempDir, std::string> dir = test_support::TempDir::create("tavelin-bench-");
    if (!dir) return fail(dir.error());
    std::expected<runtime::Runtime, runtime::RuntimeError> built = runtime::Runtime::build(settings->runtime);
    if (!built) return fail(built.error().message());
    runtime::Runtime& rt = *built;

    const std::string url = nginx->http_url("/static.txt");
    const std::filesystem::path config = dir->path() / "curl.config";
    if (std::expected<void, std::string> written = write_curl_config(config, url, settings->requests);
        !written)
        return fail(written.error());
    const std::shared_ptr<http_curl::Transport> transport =
        std::make_shared<http_curl::CurlTransport>(rt.blocking_executor());

    fmt::print(
        "{} sequential GETs of {} ({} bytes), each on a new connection; runtime: {} workers, {} "
        "blocking threads\n",
        settings->requests, url, test_support::Nginx::static_body().size(), rt.worker_count(),
        rt.blocking_count());
    std::vector<double> ours, theirs;
    for (int round = 1; round <= settings->rounds; ++round) {
        std::size_t logged = read_lines(nginx->access_log()).size();
        Clock::time_point start = Clock::now();
        std::expected<std::expected<void, std::string>, runtime::TaskError> sent =
            rt.block_on(send_all(transport, url, settings->requests));
        ours.push_back(millis_since(start));
        if (!sent) return fail(fmt::format("CurlTransport: the task failed: {}", sent.error().message()));
        if (!*sent) return fail(fmt::format("CurlTransport: {}", sent->error()));
        if (std::expected<void, std::string> checked =
                check_log(nginx->access_log(), logged, settings->requests, "CurlTransport");
            !checked)
            return fail(checked.error());

        logged = read_lines(nginx->access_log()).size();
        start = Clock::now();
        std::expected<void, std::string> ran =
            test_support::run_program("curl", {"--config", config.string()}, dir->path() / "curl.out");
        theirs.push_back(millis_since(start));
        if (!ran) return fail(ran.error());
        if (std::expected<void, std::string> checked =
                check_log(nginx->access_log(), logged, settings->requests, "curl");
            !checked)
            return fail(checked.error());

        fmt::print("round {}: CurlTransport {:.1f} ms, curl {:.1f} ms, ratio {:.2f}\n", round, ours.back(),
                   theirs.back(), ours.back() / theirs.back());
    }
    const double ours_ms = median(ours);
    const double theirs_ms = median(theirs);
    fmt::print(
        "median: CurlTransport {:.1f} ms ({:.0f} us/request), curl {:.1f} ms ({:.0f} us/request), "
        "ratio {:.2f}\n",
        ours_ms, ours_ms * 1000 / settings->requests, theirs_ms, theirs_ms * 1000 / settings->requests,
        ours_ms / theirs_ms);
    return 0;
}
