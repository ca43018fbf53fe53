// The request editor's frames: the Params section with 200 parameters and the Headers section
// with 200 headers (one in ten disabled), every row a pair of templated fields, drawn by the
// headless harness as whole frames of the main window.

#include <benchmark/benchmark.h>

#include <string>

#include "tests/ui/support/fixtures.hpp"
#include "tests/ui/support/harness.hpp"

namespace {

using namespace tavelin;

void editor_frames(benchmark::State& bench, const std::string& fixture) {
    const app::AppState state = *test_ui::fixture(fixture);
    test_ui::Harness harness(state, {.check_state = false});
    harness.frames(3);
    for (auto _ : bench) benchmark::DoNotOptimize(harness.frame());
}

void BM_FrameParams200(benchmark::State& bench) {
    editor_frames(bench, "params200");
}
BENCHMARK(BM_FrameParams200)->Unit(benchmark::kMicrosecond);

void BM_FrameHeaders200(benchmark::State& bench) {
    editor_frames(bench, "headers200");
}
BENCHMARK(BM_FrameHeaders200)->Unit(benchmark::kMicrosecond);

}  // namespace
