// The cost of drawing the main window: whole frames drawn by the headless harness (the toolkit
// without a window or GL, so the GPU's share is not in it), for the welcome screen and for 20
// open tabs; and building the font atlas at 100 % and 200 % zoom, with its size. Later areas of
// the UI add their scenarios here: a 50 MB JSON response scrolled to its middle with many matches.

#include <benchmark/benchmark.h>
#include <imgui.h>

#include <string>

#include "app/ui/toolkit/fonts.hpp"
#include "app/ui/windows/quick_open_rank.hpp"
#include "tests/ui/support/fixtures.hpp"
#include "tests/ui/support/fixtures_response.hpp"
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

// The sidebar with 2,000 requests in 200 files of 20 folders, every folder and file open: the
// tree is rebuilt every frame, rows out of view included.
void BM_FrameSidebarLarge(benchmark::State& bench) {
    draw_frames(bench, "sidebar_large");
}
BENCHMARK(BM_FrameSidebarLarge)->Unit(benchmark::kMicrosecond);

// The same tree with a dialog over it.
void BM_FrameConsolidateDialog(benchmark::State& bench) {
    draw_frames(bench, "dialog_consolidate");
}
BENCHMARK(BM_FrameConsolidateDialog)->Unit(benchmark::kMicrosecond);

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

// A 50 MB JSON response (about 700,000 objects), prepared as the runtime prepares it, with the
// find bar open on a query that matches many times; built once for every scenario below.
const app::AppState& large_json_response() {
    static const app::AppState state = [] {
        app::AppState s = test_ui::with_tabs(1);
        std::string body = test_ui::json_objects(1);
        const std::size_t objects = 50'000'000 / body.size();
        test_ui::give_response(s, test_ui::json_objects(objects), "application/json");
        const app::TabId id = *s.active_tab;
        test_ui::dispatch(s, app::action::SearchOpen{id, true});
        test_ui::dispatch(s, app::action::SearchQuery{id, "e"});
        return s;
    }();
    return state;
}

// Scrolled to the middle by a pending scroll target, which each frame honours again.
void draw_large_body(benchmark::State& bench, app::BodyView view, bool preparing, bool selected = false) {
    app::AppState state = large_json_response();
    app::Tab& tab = state.tabs.front();
    tab.body_view = view;
    tab.update_search();
    const app::TextLines& shown =
        view == app::BodyView::Pretty ? *tab.response->prepared->pretty : tab.response->prepared->raw;
    tab.search.scroll_to = shown.line_count() / 2;
    if (preparing) tab.response->prepared.reset();
    test_ui::Harness harness(state, {.check_state = false});
    harness.frames(3);
    if (selected) {
        // A word selected on the first row in view, which every measured frame draws again.
        for (const test_ui::tk::Probe& probe : harness.probes()) {
            if (!probe.id.starts_with("body-row-")) continue;
            harness.double_click(probe.id);
            break;
        }
        if (harness.probe("body-selection") == nullptr) bench.SkipWithError("nothing was selected");
    }
    for (auto _ : bench) benchmark::DoNotOptimize(harness.frame());
    bench.counters["lines"] = static_cast<double>(shown.line_count());
    bench.counters["matches"] = static_cast<double>(tab.search.matches.size());
}

void BM_FrameJson50MbPretty(benchmark::State& bench) {
    draw_large_body(bench, app::BodyView::Pretty, false);
}
BENCHMARK(BM_FrameJson50MbPretty)->Unit(benchmark::kMicrosecond);

void BM_FrameJson50MbRaw(benchmark::State& bench) {
    draw_large_body(bench, app::BodyView::Raw, false);
}
BENCHMARK(BM_FrameJson50MbRaw)->Unit(benchmark::kMicrosecond);

void BM_FrameJson50MbPreparing(benchmark::State& bench) {
    draw_large_body(bench, app::BodyView::Pretty, true);
}
BENCHMARK(BM_FrameJson50MbPreparing)->Unit(benchmark::kMicrosecond);

void BM_FrameJson50MbPrettySelected(benchmark::State& bench) {
    draw_large_body(bench, app::BodyView::Pretty, false, true);
}
BENCHMARK(BM_FrameJson50MbPrettySelected)->Unit(benchmark::kMicrosecond);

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
