// Throughput of the request-file parser on large generated files. The parser is
// meant to be linear in the size of the text; the scaling benchmarks fit that.
//
// Two costs are told apart: parsing itself, and parsing plus freeing the result,
// which is what a caller pays. Freeing tens of thousands of small allocations
// that have fallen out of the cache costs more per byte on large files than on
// small ones, so only the parse-only figures are expected to scale exactly.

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "bench/generate.hpp"
#include "core/httpfile/model.hpp"
#include "core/httpfile/parser.hpp"

namespace {

using tavelin::bench::generate_request_file;
using tavelin::httpfile::Block;
namespace parser = tavelin::httpfile::parser;

// Generated once per size: generating costs more than parsing, and every
// benchmark of a size should see the very same bytes.
const std::string& file_of(std::size_t requests) {
    static std::map<std::size_t, std::string> files;
    auto it = files.find(requests);
    if (it == files.end()) it = files.emplace(requests, generate_request_file({.requests = requests})).first;
    return it->second;
}

std::size_t count_requests(const std::vector<Block>& blocks) {
    std::size_t n = 0;
    for (const Block& b : blocks) n += b.request.has_value() ? 1 : 0;
    return n;
}

// A generator or parser change that loses requests would make the timings meaningless.
bool checked(benchmark::State& state, const std::string& text, std::size_t requests) {
    const std::size_t parsed = count_requests(parser::parse(text));
    if (parsed == requests) return true;
    std::string message = "parsed ";
    message += std::to_string(parsed);
    message += " requests, generated ";
    message += std::to_string(requests);
    state.SkipWithError(message.c_str());
    return false;
}

void report_bytes(benchmark::State& state, const std::string& text) {
    const auto bytes = static_cast<std::int64_t>(text.size());
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * bytes);
    state.counters["file_bytes"] = static_cast<double>(bytes);
    // N in bytes rather than requests: the fitted coefficient is then time per byte.
    state.SetComplexityN(bytes);
}

void parse_and_free(benchmark::State& state, std::size_t requests) {
    const std::string& text = file_of(requests);
    if (!checked(state, text, requests)) return;
    for (auto _ : state) {
        std::vector<Block> blocks = parser::parse(text);
        benchmark::DoNotOptimize(blocks.data());
        benchmark::ClobberMemory();
    }
    report_bytes(state, text);
}

void BM_Parse10k(benchmark::State& state) {
    parse_and_free(state, 10'000);
}
BENCHMARK(BM_Parse10k)->Unit(benchmark::kMillisecond);

void BM_ParseScaling(benchmark::State& state) {
    const auto requests = static_cast<std::size_t>(state.range(0));
    const std::string& text = file_of(requests);
    if (!checked(state, text, requests)) return;
    for (auto _ : state) {
        std::vector<Block> blocks = parser::parse(text);
        benchmark::DoNotOptimize(blocks.data());
        benchmark::ClobberMemory();
        state.PauseTiming();
        blocks = {};
        state.ResumeTiming();
    }
    report_bytes(state, text);
}

void BM_ParseAndFreeScaling(benchmark::State& state) {
    parse_and_free(state, static_cast<std::size_t>(state.range(0)));
}

BENCHMARK(BM_ParseScaling)
    ->Arg(1'000)
    ->Arg(5'000)
    ->Arg(10'000)
    ->Arg(20'000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);
BENCHMARK(BM_ParseAndFreeScaling)
    ->Arg(1'000)
    ->Arg(5'000)
    ->Arg(10'000)
    ->Arg(20'000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

// The whole front door as callers use it: the text copied into the HttpFile and parsed.
void BM_HttpFileFromText10k(benchmark::State& state) {
    const std::string& text = file_of(10'000);
    for (auto _ : state) {
        tavelin::httpfile::HttpFile file = tavelin::httpfile::HttpFile::from_text(text);
        benchmark::DoNotOptimize(file.blocks.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_HttpFileFromText10k)->Unit(benchmark::kMillisecond);

// Memory: the heap bytes a parsed file holds (the allocator's own count of bytes in use,
// chunk overheads included), against the size of its text. The text itself is counted in,
// so a file that cost nothing beyond its text would show 1.0.
std::size_t heap_in_use() {
    const struct mallinfo2 info = ::mallinfo2();
    return info.uordblks + info.hblkhd;
}

// 8 MiB of one line repeated: the shapes that cost the most for their size.
std::string repeated(std::string_view line) {
    std::string text;
    text.reserve((8U << 20) + line.size());
    while (text.size() < (8U << 20)) text += line;
    return text;
}

void parsed_memory(benchmark::State& state, const std::string& text) {
    for (auto _ : state) {
        state.PauseTiming();
        std::string copy = text;
        const std::size_t before = heap_in_use();
        state.ResumeTiming();
        tavelin::httpfile::HttpFile file = tavelin::httpfile::HttpFile::from_text(std::move(copy));
        state.PauseTiming();
        const std::size_t held = heap_in_use() - before + file.text.capacity();
        state.counters["file_MiB"] = static_cast<double>(text.size()) / (1 << 20);
        state.counters["parsed_MiB"] = static_cast<double>(held) / (1 << 20);
        state.counters["bytes_per_file_byte"] = static_cast<double>(held) / static_cast<double>(text.size());
        benchmark::DoNotOptimize(file.blocks.data());
        file = {};
        state.ResumeTiming();
    }
}

void BM_ParsedMemoryGenerated10k(benchmark::State& state) {
    parsed_memory(state, file_of(10'000));
}
void BM_ParsedMemorySeparators(benchmark::State& state) {
    static const std::string text = repeated("###\n");
    parsed_memory(state, text);
}
void BM_ParsedMemoryBlankLines(benchmark::State& state) {
    static const std::string text = repeated("\n");
    parsed_memory(state, text);
}
// The smallest block that holds a request: the model's request record is the cost.
void BM_ParsedMemoryTinyRequests(benchmark::State& state) {
    static const std::string text = repeated("###\na\n");
    parsed_memory(state, text);
}
// The shape of the command-line lookup benchmark's files.
void BM_ParsedMemoryShortRequests(benchmark::State& state) {
    static const std::string text = [] {
        std::string out;
        for (int i = 0; i < 400'000; ++i)
            out += "### r" + std::to_string(i) + "\nGET http://h.test/" + std::to_string(i) + "\n\n";
        return out;
    }();
    parsed_memory(state, text);
}
BENCHMARK(BM_ParsedMemoryGenerated10k)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ParsedMemorySeparators)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ParsedMemoryBlankLines)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ParsedMemoryTinyRequests)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ParsedMemoryShortRequests)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
