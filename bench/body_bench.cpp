// Preparing a large JSON response body for the response viewer, beside `jq .` on the same file:
// the body as the transport leaves a large one (a temporary file), read, checked as UTF-8,
// re-indented with every number kept as sent, and both the raw and the pretty text split into
// lines, against jq reading the file and printing it re-indented to /dev/null.
//
// Two bodies of about the same size (50 MB by default): an array of small objects, as a list
// endpoint returns, and one object of a million members, which is where a reader that looks
// keys up by walking the members before them breaks down. Rounds alternate between ours and
// jq after one untimed run of each; medians are reported with their ratio, beside the CPU time
// of each (user and system), which a machine busy with other work does not stretch. jq's output is
// written once to a file, untimed, to check that it has as many lines as our pretty text.
//
//   tavelin_body_bench [--mb M] [--members N] [--rounds R]

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <expected>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <fmt/core.h>

#include "app/effects/prepare_body.hpp"
#include "bench/child_run.hpp"
#include "bench/nginx_log.hpp"
#include "tests/support/servers.hpp"

namespace {

namespace fs = std::filesystem;
using namespace tavelin;
using Clock = std::chrono::steady_clock;

struct Settings {
    int mb = 50;
    int members = 1'000'000;
    int rounds = 5;
};

std::expected<Settings, std::string> parse_args(int argc, char** argv) {
    Settings settings;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        int* target = arg == "--mb"        ? &settings.mb
                      : arg == "--members" ? &settings.members
                      : arg == "--rounds"  ? &settings.rounds
                                           : nullptr;
        if (target == nullptr || i + 1 >= argc)
            return std::unexpected(fmt::format("unknown argument {}", arg));
        *target = std::atoi(argv[++i]);
        if (*target <= 0) return std::unexpected(fmt::format("{} needs a positive number", arg));
    }
    return settings;
}

int fail(std::string_view message) {
    fmt::print(stderr, "body bench: {}\n", message);
    return 1;
}

// Objects of a user listing, compact as APIs send them, until the text has `bytes` bytes.
std::string array_of_objects(std::size_t bytes) {
    std::string text = "[";
    text.reserve(bytes + 256);
    for (std::uint64_t i = 0; text.size() < bytes; ++i) {
        if (i > 0) text += ',';
        text += fmt::format(
            R"({{"id":{},"name":"user {}","email":"user{}@example.test","active":{},"score":{}.{:02},)"
            R"("ratio":{}e-3,"tags":["alpha","b\u00e9ta"],"address":{{"city":"Springfield","zip":"{:05}"}},)"
            R"("friends":[],"meta":{{}}}})",
            i, i, i, i % 3 == 0 ? "true" : "false", i % 1000, i % 100, i % 997, i % 100000);
    }
    text += ']';
    return text;
}

// One object of `members` members, their values (strings, long decimals, small arrays and
// objects) padded so that the text has about `bytes` bytes.
std::string one_big_object(std::size_t bytes, std::size_t members) {
    // The key "m0000001", its colon and the comma after the member.
    constexpr std::size_t member_cost = 12;
    const std::size_t per_member = bytes / members;
    const std::size_t room = per_member > member_cost + 16 ? per_member - member_cost : 16;
    std::string text = "{";
    text.reserve(bytes + 256);
    for (std::size_t i = 0; i < members; ++i) {
        if (i > 0) text += ',';
        text += fmt::format("\"m{:07}\":", i);
        const char letter = static_cast<char>('a' + i % 26);
        switch (i % 4) {
            case 0:
                text += fmt::format("\"{}\"", std::string(room - 2, letter));
                break;
            case 1: {  // more digits than a double keeps, shown as sent
                std::string digits = fmt::format("0.{}", i);
                while (digits.size() < room) digits += static_cast<char>('0' + (digits.size() * 7 + i) % 10);
                text += digits;
                break;
            }
            case 2:
                text += fmt::format("[{},{},null,\"{}\"]", i % 8 == 2, i, std::string(room - 16, letter));
                break;
            default:
                text += fmt::format("{{\"n\":{},\"s\":\"{}\"}}", i, std::string(room - 16, letter));
                break;
        }
    }
    text += '}';
    return text;
}

struct Measured {
    double millis = 0;
    double cpu_millis = 0;
    std::size_t raw_lines = 0;
    std::size_t pretty_lines = 0;
    std::size_t held_bytes = 0;  // the texts and line tables the prepared body holds
};

// This process's user and system time; the bench has no other thread.
double cpu_millis() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    const auto millis_of = [](const timeval& t) {
        return static_cast<double>(t.tv_sec) * 1e3 + t.tv_usec / 1e3;
    };
    return millis_of(usage.ru_utime) + millis_of(usage.ru_stime);
}

std::expected<Measured, std::string> prepare_once(const http::ResponseBody& body) {
    const double cpu_start = cpu_millis();
    const Clock::time_point start = Clock::now();
    const app::PreparedBody prepared = app::effects::prepare_body_job(body, "application/json");
    Measured measured;
    measured.millis = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    measured.cpu_millis = cpu_millis() - cpu_start;
    if (prepared.kind != app::BodyKind::Json || !prepared.pretty)
        return std::unexpected(fmt::format("the body was prepared as {}", app::debug_name(prepared.kind)));
    measured.raw_lines = prepared.raw.line_count();
    measured.pretty_lines = prepared.pretty->line_count();
    measured.held_bytes = prepared.raw.view().size() + prepared.pretty->view().size() +
                          (measured.raw_lines + measured.pretty_lines) * sizeof(std::size_t);
    return measured;
}

std::size_t count_lines(const fs::path& path) {
    const std::string text = bench::read_text(path);
    return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
}

// One body: ours and jq side by side; false when something failed.
bool compare(const std::string& name, const fs::path& file, const fs::path& jq, const fs::path& dir,
             int rounds) {
    std::error_code error;
    const std::uintmax_t size = fs::file_size(file, error);
    fmt::print("{} ({:.1f} MB):\n", name, static_cast<double>(size) / 1e6);
    // The file outlives every round: the handle is dropped only at the end, which removes it.
    const http::ResponseBody body =
        http::response_body::TempFile{std::make_shared<const http::TempFile>(file)};
    const fs::path out = dir / "jq.out", err = dir / "jq.err";

    // Untimed: warms the page cache and checks that both print the same layout.
    const std::expected<Measured, std::string> first = prepare_once(body);
    if (!first) return fail(fmt::format("{}: {}", name, first.error())) == 0;
    const auto checked_run = bench::checked(bench::run_child(jq, {".", file.string()}, out, err), "jq", err);
    if (!checked_run) return fail(checked_run.error()) == 0;
    const std::size_t jq_lines = count_lines(out);
    fs::remove(out, error);
    if (jq_lines != first->pretty_lines)
        return fail(fmt::format("{}: jq printed {} lines, ours {}", name, jq_lines, first->pretty_lines)) ==
               0;

    std::vector<double> ours, theirs, ours_cpu, theirs_cpu;
    long jq_rss = 0;
    for (int round = 1; round <= rounds; ++round) {
        const std::expected<Measured, std::string> measured = prepare_once(body);
        if (!measured) return fail(measured.error()) == 0;
        ours.push_back(measured->millis);
        ours_cpu.push_back(measured->cpu_millis);
        const auto ran =
            bench::checked(bench::run_child(jq, {".", file.string()}, "/dev/null", err), "jq", err);
        if (!ran) return fail(ran.error()) == 0;
        theirs.push_back(ran->millis);
        theirs_cpu.push_back(ran->cpu_millis);
        jq_rss = std::max(jq_rss, ran->max_rss_kib);
        fmt::print("   round {}: ours {:.0f} ms, jq {:.0f} ms, ratio {:.2f}\n", round, ours.back(),
                   theirs.back(), ours.back() / theirs.back());
    }
    const double ratio = bench::median(ours) / bench::median(theirs);
    fmt::print(
        "   median: ours {:.0f} ms ({:.0f} ms CPU), jq . {:.0f} ms ({:.0f} ms CPU), ratio {:.2f} ({}); {} "
        "pretty "
        "lines, {} raw; ours holds {:.1f} MiB, jq peaked at {:.1f} MiB\n",
        bench::median(ours), bench::median(ours_cpu), bench::median(theirs), bench::median(theirs_cpu), ratio,
        ratio <= 1.0 ? "not slower" : "SLOWER", first->pretty_lines, first->raw_lines,
        static_cast<double>(first->held_bytes) / (1 << 20), static_cast<double>(jq_rss) / 1024);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    const std::expected<Settings, std::string> settings = parse_args(argc, argv);
    if (!settings) return fail(settings.error());
    const std::expected<fs::path, std::string> jq = test_support::find_program("jq");
    if (!jq) return fail(jq.error());
    std::expected<test_support::TempDir, std::string> made =
        test_support::TempDir::create("tavelin-body-bench-");
    if (!made) return fail(made.error());
    const fs::path dir = made->path();

    const std::size_t bytes = static_cast<std::size_t>(settings->mb) * 1'000'000;
    const fs::path array = dir / "array.json", object = dir / "object.json";
    if (auto written = test_support::write_file(array, array_of_objects(bytes)); !written)
        return fail(written.error());
    if (auto written = test_support::write_file(
            object, one_big_object(bytes, static_cast<std::size_t>(settings->members)));
        !written)
        return fail(written.error());

    bool ok = compare("an array of objects", array, *jq, dir, settings->rounds);
    ok = compare(fmt::format("one object of {} members", settings->members), object, *jq, dir,
                 settings->rounds) &&
         ok;
    return ok ? 0 : 1;
}
