// The JSON reader's cost on large inputs, as users meet it:
//
// 1. `run --pretty` of a 2.2 MB body that is one object of 50,000 members, against an array of
//    the same size in bytes (the same keys and values, as 100,000 elements). Both must cost
//    about the same: an object's members may not be found by a search through the members
//    before them.
// 2. Loading an environments file of 200,000 variables (one environment) from disk, the step
//    that comes before anything is sent.
// 3. Importing a Postman environment export of 200,000 values, which reads the export and
//    writes the environments file.
//
// Each has a half-size run beside it, so that the ratio shows the cost grows with the input
// and not faster.

#include <benchmark/benchmark.h>

#include <malloc.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <system_error>

#include <fmt/format.h>

#include "cli/run_print.hpp"
#include "core/env/environments.hpp"
#include "core/env/file_names.hpp"
#include "core/import/postman/import.hpp"

namespace {

namespace fs = std::filesystem;
using namespace tavelin;

// glibc hands large freed blocks back to the system and faults them in again, page by page,
// on the next call, by thresholds it moves as it goes; which side of them one body's
// allocations happen to fall on would decide these figures. Freed memory is kept, so that
// the work itself is what is measured.
[[maybe_unused]] const bool freed_memory_kept = [] {
    return mallopt(M_MMAP_THRESHOLD, 32 << 20) == 1 && mallopt(M_TRIM_THRESHOLD, 1 << 30) == 1;
}();

// One member: `"member-00042":"value of member 00042 ..."`, 44 bytes with its comma.
std::string member_key(std::size_t i) {
    return fmt::format("member-{:05}", i);
}
std::string member_value(std::size_t i) {
    return fmt::format("value of member {:05} xxxx", i);
}

// {"member-00000":"value ...",...}
std::string object_body(std::size_t members) {
    std::string body = "{";
    for (std::size_t i = 0; i < members; ++i) {
        if (i > 0) body += ',';
        body += fmt::format(R"("{}":"{}")", member_key(i), member_value(i));
    }
    body += '}';
    return body;
}

// ["member-00000","value ...",...]: the object's tokens, keys and values alike as elements,
// in as many bytes.
std::string array_body(std::size_t members) {
    std::string body = "[";
    for (std::size_t i = 0; i < members; ++i) {
        if (i > 0) body += ',';
        body += fmt::format(R"("{}","{}")", member_key(i), member_value(i));
    }
    body += ']';
    return body;
}

const std::string& cached(std::map<std::size_t, std::string>& cache, std::size_t n,
                          std::string (*make)(std::size_t)) {
    auto it = cache.find(n);
    if (it == cache.end()) it = cache.emplace(n, make(n)).first;
    return it->second;
}

void pretty(benchmark::State& state, const std::string& body) {
    for (auto _ : state) {
        const std::optional<std::string> out = main::run_print::pretty_json(body);
        if (!out) {
            state.SkipWithError("the body did not print as JSON");
            return;
        }
        benchmark::DoNotOptimize(out->data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(body.size()));
    state.counters["body_bytes"] = static_cast<double>(body.size());
}

void BM_PrettyObject(benchmark::State& state) {
    static std::map<std::size_t, std::string> bodies;
    pretty(state, cached(bodies, static_cast<std::size_t>(state.range(0)), object_body));
}
BENCHMARK(BM_PrettyObject)->Arg(25'000)->Arg(50'000)->Unit(benchmark::kMillisecond);

void BM_PrettyArray(benchmark::State& state) {
    static std::map<std::size_t, std::string> bodies;
    pretty(state, cached(bodies, static_cast<std::size_t>(state.range(0)), array_body));
}
BENCHMARK(BM_PrettyArray)->Arg(25'000)->Arg(50'000)->Unit(benchmark::kMillisecond);

// {"dev": {"var000000": "value-000000", ...}} in the pretty form the files are written in.
std::string env_file(std::size_t vars) {
    std::string text = "{\n  \"dev\": {\n";
    for (std::size_t i = 0; i < vars; ++i) {
        text += fmt::format("    \"var{:06}\": \"value-{:06}\"{}\n", i, i, i + 1 < vars ? "," : "");
    }
    text += "  }\n}\n";
    return text;
}

// A folder holding only the public environments file, removed at exit.
class EnvFolder {
  public:
    explicit EnvFolder(std::size_t vars)
        : path_(fs::temp_directory_path() / fmt::format("tavelin-json-bench-{}-{}", ::getpid(), vars)) {
        fs::create_directories(path_);
        std::ofstream(path_ / env::public_file_name, std::ios::binary) << env_file(vars);
    }
    ~EnvFolder() {
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    EnvFolder(const EnvFolder&) = delete;
    EnvFolder& operator=(const EnvFolder&) = delete;
    const fs::path& path() const { return path_; }

  private:
    fs::path path_;
};

void BM_LoadEnvironments(benchmark::State& state) {
    const auto vars = static_cast<std::size_t>(state.range(0));
    const EnvFolder folder(vars);
    for (auto _ : state) {
        const auto loaded = env::Environments::load(folder.path());
        if (!loaded || loaded->public_.envs.size() != 1 || loaded->public_.envs[0].vars.size() != vars) {
            state.SkipWithError("the environments file did not load whole");
            return;
        }
        benchmark::DoNotOptimize(loaded->public_.envs.data());
    }
    state.counters["file_bytes"] = static_cast<double>(fs::file_size(folder.path() / env::public_file_name));
}
BENCHMARK(BM_LoadEnvironments)->Arg(100'000)->Arg(200'000)->Unit(benchmark::kMillisecond);

// {"name":"dev","values":[{"key":"var000000","value":"value-000000","enabled":true},...]}
std::string postman_export(std::size_t values) {
    std::string text = R"({"name":"dev","values":[)";
    for (std::size_t i = 0; i < values; ++i) {
        if (i > 0) text += ',';
        text += fmt::format(R"({{"key":"var{:06}","value":"value-{:06}","enabled":true}})", i, i);
    }
    text += "]}";
    return text;
}

void BM_ImportPostmanEnvironment(benchmark::State& state) {
    const std::string exports[] = {postman_export(static_cast<std::size_t>(state.range(0)))};
    constexpr std::string_view collection = R"({"info":{"name":"c"},"item":[]})";
    for (auto _ : state) {
        const auto imported = import_::postman::import_(collection, exports);
        if (!imported || !imported->public_env) {
            state.SkipWithError("the export did not import");
            return;
        }
        benchmark::DoNotOptimize(imported->public_env->data());
    }
    state.counters["export_bytes"] = static_cast<double>(exports[0].size());
}
BENCHMARK(BM_ImportPostmanEnvironment)->Arg(100'000)->Arg(200'000)->Unit(benchmark::kMillisecond);

}  // namespace
