// The `tavelin` program measured as a user runs it, each figure beside the real curl's:
//
// 1. `tavelin run` of a file of N small GETs (1,000 by default) to a local nginx, against one
//    curl process sending the same N (a config file of N URLs); both send "Connection: close",
//    so every request opens a connection of its own, which nginx's access log confirms after
//    each run. Rounds alternate between the two; medians are reported with their ratio.
// 2. Start-up: `tavelin --version`, against `curl --version`, run many times; medians.
// 3. Peak memory (the child's own maximum resident set, from wait4) of `tavelin run` for one
//    response of 200 MB, printed raw to /dev/null, against curl downloading it to /dev/null.
//
//   tavelin_cli_bench [--requests N] [--rounds R] [--startups S] [--big-mb M]
//
// Children get the bench's environment without proxy variables, so that nothing routes the
// requests elsewhere; curl is also told noproxy.

#include <algorithm>
#include <cstdlib>
#include <expected>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include <fmt/core.h>

#include "bench/child_run.hpp"
#include "bench/nginx_log.hpp"
#include "tests/support/servers.hpp"

namespace {

using tavelin::test_support::write_file;

using tavelin::bench::check_log;
using tavelin::bench::checked;
using tavelin::bench::ChildRun;
using tavelin::bench::median;
using tavelin::bench::read_lines;
using tavelin::bench::read_text;
using tavelin::bench::run_child;

namespace fs = std::filesystem;
using namespace tavelin;

struct Settings {
    int requests = 1000;
    int rounds = 5;
    int startups = 50;
    int big_mb = 200;
};

std::expected<Settings, std::string> parse_args(int argc, char** argv) {
    Settings settings;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        int* target = arg == "--requests"   ? &settings.requests
                      : arg == "--rounds"   ? &settings.rounds
                      : arg == "--startups" ? &settings.startups
                      : arg == "--big-mb"   ? &settings.big_mb
                                            : nullptr;
        if (target == nullptr || i + 1 >= argc)
            return std::unexpected(fmt::format("unknown argument {}", arg));
        *target = std::atoi(argv[++i]);
        if (*target <= 0) return std::unexpected(fmt::format("{} needs a positive number", arg));
    }
    return settings;
}

// N requests, each with "Connection: close", separated by "###" lines.
std::string request_file(const std::string& url, int count) {
    std::string text;
    for (int i = 0; i < count; ++i) text += fmt::format("###\nGET {}\nConnection: close\n\n", url);
    return text;
}

// As the transport benchmark: every URL paired with its own output, no --parallel.
std::string curl_config(const std::string& url, int count) {
    std::string text = "silent\nshow-error\nnoproxy = \"*\"\nheader = \"Connection: close\"\n";
    for (int i = 0; i < count; ++i) text += fmt::format("url = \"{}\"\noutput = \"/dev/null\"\n", url);
    return text;
}

int fail(std::string_view message) {
    fmt::print(stderr, "cli bench: {}\n", message);
    return 1;
}

// A file of `megabytes` MiB of varied bytes, written in pieces.
std::expected<void, std::string> write_big_file(const fs::path& path, int megabytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    std::string block(1024 * 1024, '\0');
    std::uint32_t state = 1;
    for (int mb = 0; mb < megabytes; ++mb) {
        for (char& byte : block) {
            state = state * 1103515245U + 12345U;
            byte = static_cast<char>(state >> 24);
        }
        out.write(block.data(), static_cast<std::streamsize>(block.size()));
    }
    out.close();
    if (!out) return std::unexpected(fmt::format("cannot write {}", path.string()));
    std::error_code error;
    fs::permissions(
        path, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read,
        error);
    return {};
}

}  // namespace

int main(int argc, char** argv) {
    const std::expected<Settings, std::string> settings = parse_args(argc, argv);
    if (!settings) return fail(settings.error());
    const fs::path tavelin = TAVELIN_BINARY;
    std::expected<fs::path, std::string> curl = test_support::find_program("curl");
    if (!curl) return fail(curl.error());

    std::expected<test_support::TestCa, std::string> ca = test_support::TestCa::generate();
    if (!ca) return fail(ca.error());
    std::expected<test_support::Nginx, std::string> nginx = test_support::Nginx::start(*ca);
    if (!nginx) return fail(nginx.error());
    std::expected<test_support::TempDir, std::string> made =
        test_support::TempDir::create("tavelin-cli-bench-");
    if (!made) return fail(made.error());
    const fs::path dir = made->path();
    const fs::path out = dir / "out", err = dir / "err";

    // 1. N requests, new connection each.
    const std::string url = nginx->http_url("/static.txt");
    const fs::path requests = dir / "requests.http", config = dir / "curl.config";
    for (const std::expected<void, std::string>& written :
         {write_file(requests, request_file(url, settings->requests)),
          write_file(config, curl_config(url, settings->requests))})
        if (!written) return fail(written.error());
    fmt::print("1. {} sequential GETs of {} ({} bytes), each on a new connection\n", settings->requests, url,
               test_support::Nginx::static_body().size());
    std::vector<double> ours, theirs;
    long run_rss = 0;
    for (int round = 1; round <= settings->rounds; ++round) {
        std::size_t logged = read_lines(nginx->access_log()).size();
        std::expected<ChildRun, std::string> ran =
            checked(run_child(tavelin, {"run", requests.string()}, out, err), "tavelin run", err);
        if (!ran) return fail(ran.error());
        if (auto log = check_log(nginx->access_log(), logged, settings->requests, "tavelin"); !log)
            return fail(log.error());
        ours.push_back(ran->millis);
        run_rss = std::max(run_rss, ran->max_rss_kib);

        logged = read_lines(nginx->access_log()).size();
        ran = checked(run_child(*curl, {"--config", config.string()}, out, err), "curl", err);
        if (!ran) return fail(ran.error());
        if (auto log = check_log(nginx->access_log(), logged, settings->requests, "curl"); !log)
            return fail(log.error());
        theirs.push_back(ran->millis);
        fmt::print("   round {}: tavelin {:.1f} ms, curl {:.1f} ms, ratio {:.2f}\n", round, ours.back(),
                   theirs.back(), ours.back() / theirs.back());
    }
    fmt::print(
        "   median: tavelin {:.1f} ms ({:.0f} us/request), curl {:.1f} ms ({:.0f} us/request), ratio {:.2f}; "
        "tavelin peak memory {:.1f} MiB\n",
        median(ours), median(ours) * 1000 / settings->requests, median(theirs),
        median(theirs) * 1000 / settings->requests, median(ours) / median(theirs), run_rss / 1024.0);

    // 2. Start-up.
    std::vector<double> version_ours, version_theirs;
    for (int i = 0; i < settings->startups; ++i) {
        std::expected<ChildRun, std::string> ran =
            checked(run_child(tavelin, {"--version"}, out, err), "tavelin --version", err);
        if (!ran) return fail(ran.error());
        version_ours.push_back(ran->millis);
        ran = checked(run_child(*curl, {"--version"}, out, err), "curl --version", err);
        if (!ran) return fail(ran.error());
        version_theirs.push_back(ran->millis);
    }
    fmt::print(
        "2. start-up over {} runs: tavelin --version median {:.2f} ms, curl --version median {:.2f} ms\n",
        settings->startups, median(version_ours), median(version_theirs));

    // 3. Peak memory for one large response. nginx serves from the "www" folder beside its log.
    const fs::path big = nginx->access_log().parent_path() / "www" / "big.bin";
    if (auto written = write_big_file(big, settings->big_mb); !written) return fail(written.error());
    const std::string big_url = nginx->http_url("/big.bin");
    const fs::path big_request = dir / "big.http";
    if (auto written = write_file(big_request, fmt::format("GET {}\n", big_url)); !written)
        return fail(written.error());
    std::expected<ChildRun, std::string> ours_big = checked(
        run_child(tavelin, {"run", big_request.string()}, "/dev/null", err), "tavelin run (large)", err);
    if (!ours_big) return fail(ours_big.error());
    const std::string summary = read_text(err);
    const std::string expected_size =
        fmt::format(", {} bytes\n", static_cast<long long>(settings->big_mb) << 20);
    if (!summary.ends_with(expected_size)) return fail(fmt::format("tavelin run (large): {}", summary));
    std::expected<ChildRun, std::string> theirs_big = checked(
        run_child(*curl, {"--silent", "--show-error", "--noproxy", "*", "--output", "/dev/null", big_url},
                  out, err),
        "curl (large)", err);
    if (!theirs_big) return fail(theirs_big.error());
    fmt::print(
        "3. one {} MiB response to /dev/null: tavelin run peak memory {:.1f} MiB in {:.0f} ms "
        "(limit 64 MiB: {}), curl {:.1f} MiB in {:.0f} ms\n",
        settings->big_mb, ours_big->max_rss_kib / 1024.0, ours_big->millis,
        ours_big->max_rss_kib < 64 * 1024 ? "within" : "OVER", theirs_big->max_rss_kib / 1024.0,
        theirs_big->millis);
    std::error_code ignored;
    fs::remove(big, ignored);
    return ours_big->max_rss_kib < 64 * 1024 ? 0 : 1;
}
