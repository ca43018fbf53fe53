// The cost of drawing the main window: whole frames drawn by the headless harness (the toolkit
// without a window or GL, so the GPU's share is not in it), for the welcome screen and for 20
// open tabs; and building the font atlas at 100 % and 200 % zoom, with its size. Later areas of
// the UI add their scenarios here.

#include <benchmark/benchmark.h>
#include <imgui.h>

#include <string>

#include "app/ui/toolkit/fonts.hpp"
#include "app/ui/windows/quick_open_rank.hpp"
#include "tests/ui/support/fixtures.hpp"
#include "tests/ui/support/fixtures_tools.hpp"
#include "tests/ui/support/harness.hpp"

namespace {

using namespace tavelin;

void draw_frames(benchmark::State& bench, const std::string& fixture) {
    const app::AppState state = *test_ui::fixture(fixture);
    test_ui::Harness harness(state, {.check_state = false});
    harness.frames(3);
    for (auto _ : bench) benchmark::DoNotOptimize(harness.frame());
}

void BM_FrameWelcome(benchmark::State& bench) {
    draw_frames(bench, "welcome");
}
BENCHMARK(BM_FrameWelcome)->Unit(benchmark::kMicrosecond);

void BM_FrameTwentyTabs(benchmark::State& bench) {
    draw_frames(bench, "tabs20");
}
BENCHMARK(BM_FrameTwentyTabs)->Unit(benchmark::kMicrosecond);

void BM_FrameStatusInFlight(benchmark::State& bench) {
    draw_frames(bench, "status_error_inflight");
}
BENCHMARK(BM_FrameStatusInFlight)->Unit(benchmark::kMicrosecond);

// A zoom change: every face rasterised anew and the texture converted for upload.
void BM_AtlasBuild(benchmark::State& bench) {
    const float scale = static_cast<float>(bench.range(0)) / 100.0f;
    const auto files = test_ui::system_font_files();
    int width = 0;
    int height = 0;
    for (auto _ : bench) {
        ImFontAtlas atlas;
        benchmark::DoNotOptimize(app::ui::toolkit::build_fonts(atlas, *files, scale));
        unsigned char* pixels = nullptr;
        atlas.GetTexDataAsRGBA32(&pixels, &width, &height);
        benchmark::DoNotOptimize(pixels);
    }
    bench.counters["atlas_width"] = width;
    bench.counters["atlas_height"] = height;
    bench.counters["atlas_MiB_rgba"] = static_cast<double>(width) * height * 4 / (1024.0 * 1024.0);
}
BENCHMARK(BM_AtlasBuild)->Arg(100)->Arg(200)->Unit(benchmark::kMillisecond);

}  // namespace

namespace {

// The menu bar with the environment picker, two tabs (one dirty and in flight) and the URL bar.
void BM_FrameCollectionTwoTabs(benchmark::State& bench) {
    draw_frames(bench, "collection_two_tabs");
}
BENCHMARK(BM_FrameCollectionTwoTabs)->Unit(benchmark::kMicrosecond);

// The File menu held open over two tabs.
void BM_FrameFileMenuOpen(benchmark::State& bench) {
    const app::AppState state = *test_ui::fixture("file_menu_open");
    test_ui::Harness harness(state, {.check_state = false});
    harness.frames(2);
    harness.click("menu-file");
    for (auto _ : bench) benchmark::DoNotOptimize(harness.frame());
    if (harness.probe("menu-tip") == nullptr) bench.SkipWithError("the File menu did not open");
}
BENCHMARK(BM_FrameFileMenuOpen)->Unit(benchmark::kMicrosecond);

}  // namespace

// Quick open over 2,000 requests in 40 files with a query typed: the ranking alone (search
// texts, lower-casing, scoring, sorting), and whole frames with the window drawn.
namespace {

void BM_QuickOpenRank2000(benchmark::State& bench) {
    const app::AppState state = test_ui::quick_open_many(2000, "req 12 items");
    for (auto _ : bench) {
        benchmark::DoNotOptimize(app::ui::windows::rank_quick_open(state, *state.quick_open));
    }
}
BENCHMARK(BM_QuickOpenRank2000)->Unit(benchmark::kMillisecond);

void BM_FrameQuickOpen2000(benchmark::State& bench) {
    const app::AppState state = test_ui::quick_open_many(2000, "req 12 items");
    test_ui::Harness harness(state, {.check_state = false});
    harness.frames(3);
    for (auto _ : bench) benchmark::DoNotOptimize(harness.frame());
}
BENCHMARK(BM_FrameQuickOpen2000)->Unit(benchmark::kMillisecond);

}  // namespace
