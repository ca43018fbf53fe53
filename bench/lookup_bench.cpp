// `tavelin curl` over long request files, run as a user runs it: every request printed, and
// one request picked by `--name` from the end of the file. Both look requests up by number
// once per request, so the time per request must not grow with the file: twice the requests
// may take at most about twice the time. Each figure is one run of the built program, its
// output sent to /dev/null; the child's own peak memory is reported beside it.
//
//   tavelin_lookup_bench [benchmark flags]
//
// TAVELIN_BINARY in the environment names another build of the program to measure.

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

fs::path program() {
    const char* chosen = std::getenv("TAVELIN_BINARY");
    return chosen != nullptr ? fs::path(chosen) : fs::path(TAVELIN_BINARY);
}

// A folder of its own, so that no environments file above a shared one is loaded.
const fs::path& work_dir() {
    static const fs::path dir = [] {
        std::string pattern = (fs::temp_directory_path() / "tavelin-lookup-bench-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) return fs::path();
        return fs::path(pattern);
    }();
    return dir;
}

struct Cleanup {
    ~Cleanup() {
        std::error_code ignored;
        if (!work_dir().empty()) fs::remove_all(work_dir(), ignored);
    }
} cleanup;

// `count` short named requests, about 30 bytes each: 400,000 make a file of 12 MB.
const fs::path& request_file(std::size_t count) {
    static std::map<std::size_t, fs::path> files;
    auto it = files.find(count);
    if (it != files.end()) return it->second;
    const fs::path path = work_dir() / ("requests-" + std::to_string(count) + ".http");
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    for (std::size_t i = 0; i < count; ++i) out << "### r" << i << "\nGET http://h.test/" << i << "\n\n";
    return files.emplace(count, path).first->second;
}

struct ChildRun {
    int status = -1;
    double seconds = 0;
    long max_rss_kib = 0;
};

// Runs the program with `args`, standard output to /dev/null, standard error to a file.
ChildRun run(const std::vector<std::string>& args) {
    std::vector<std::string> owned{program().string()};
    owned.insert(owned.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& arg : owned) argv.push_back(arg.data());
    argv.push_back(nullptr);
    const fs::path err = work_dir() / "stderr";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = -1;
    const int spawned = ::posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ChildRun result;
    if (spawned != 0) return result;
    int status = 0;
    rusage usage{};
    while (::wait4(pid, &status, 0, &usage) < 0 && errno == EINTR) {
    }
    result.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    result.max_rss_kib = usage.ru_maxrss;
    return result;
}

void measure(benchmark::State& state, std::size_t requests, const std::vector<std::string>& args) {
    long peak_kib = 0;
    double total_seconds = 0;
    int runs = 0;
    for (auto _ : state) {
        const ChildRun child = run(args);
        if (child.status != 0) {
            state.SkipWithError("tavelin failed; its standard error is in the bench's folder");
            return;
        }
        state.SetIterationTime(child.seconds);
        total_seconds += child.seconds;
        ++runs;
        peak_kib = std::max(peak_kib, child.max_rss_kib);
    }
    // Computed here: the library's rates divide by this process's CPU time, not the child's.
    state.counters["us_per_request"] = total_seconds * 1e6 / runs / static_cast<double>(requests);
    state.counters["peak_MiB"] = static_cast<double>(peak_kib) / 1024;
    state.counters["file_MiB"] = static_cast<double>(fs::file_size(request_file(requests))) / (1 << 20);
    state.SetComplexityN(static_cast<benchmark::IterationCount>(requests));
}

void BM_CurlEveryRequest(benchmark::State& state) {
    const auto requests = static_cast<std::size_t>(state.range(0));
    measure(state, requests, {"curl", request_file(requests).string()});
}

// The last request of the file, so that the search passes every other one first.
void BM_CurlByName(benchmark::State& state) {
    const auto requests = static_cast<std::size_t>(state.range(0));
    measure(state, requests,
            {"curl", "--name", "r" + std::to_string(requests - 1), request_file(requests).string()});
}

BENCHMARK(BM_CurlEveryRequest)
    ->Arg(20'000)
    ->Arg(200'000)
    ->Arg(400'000)
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);
BENCHMARK(BM_CurlByName)
    ->Arg(40'000)
    ->Arg(200'000)
    ->Arg(400'000)
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

}  // namespace

BENCHMARK_MAIN();
