// The text widgets' frames: the body editor holding a 10,000-line JSON body, wrapped (its longer
// lines take two rows), JSON and placeholder colours on, while one character is typed per frame
// (the text changes every frame, so no layout of the whole text is reused as it was); the same
// body only shown; and the colouring and a layout without its row cache, for comparison.

#include <benchmark/benchmark.h>
#include <imgui.h>

#include <string>

#include "app/ui/widgets/highlight_json.hpp"
#include "app/ui/widgets/layouter.hpp"
#include "app/ui/widgets/templated_field.hpp"
#include "tests/ui/support/fixtures.hpp"
#include "tests/ui/support/fixtures_widgets.hpp"
#include "tests/ui/support/harness.hpp"

namespace {

using namespace tavelin;
namespace w = app::ui::widgets;

constexpr std::size_t body_lines = 10'000;

struct BodyEditor {
    std::string body = test_ui::json_body(body_lines);
    template_::VarContext context =
        template_::VarContext().add_scope(template_::VarSource::Env, {{"user", "ada"}});

    void draw(app::ui::toolkit::Toolkit& kit) {
        ImGui::SetNextWindowPos(ImVec2(260.0f, 120.0f));
        ImGui::SetNextWindowSize(ImVec2(560.0f, 600.0f));
        ImGui::Begin("body-bench", nullptr, ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoSavedSettings);
        w::templated_editor(kit, body, true, &context, 30, w::FieldId("body", 1));
        ImGui::End();
    }
};

void body_frames(benchmark::State& bench, bool typing) {
    const app::AppState state = test_ui::empty_state();
    test_ui::Harness harness(state, {.check_state = false});
    BodyEditor editor;
    harness.set_extra([&editor](app::ui::Frame& frame) { editor.draw(*frame.toolkit); });
    harness.frames(2);
    if (typing) harness.click("body-1");
    harness.frames(2);
    const std::size_t start = editor.body.size();
    for (auto _ : bench) {
        if (typing) harness.toolkit().input().text_event(U'x');
        benchmark::DoNotOptimize(harness.frame());
    }
    if (typing && editor.body.size() == start) bench.SkipWithError("nothing was typed");
    bench.counters["bytes"] = static_cast<double>(editor.body.size());
}

void BM_BodyEditorTypingTenThousandLines(benchmark::State& bench) {
    body_frames(bench, true);
}
BENCHMARK(BM_BodyEditorTypingTenThousandLines)->Unit(benchmark::kMillisecond);

void BM_BodyEditorShowingTenThousandLines(benchmark::State& bench) {
    body_frames(bench, false);
}
BENCHMARK(BM_BodyEditorShowingTenThousandLines)->Unit(benchmark::kMillisecond);

void BM_HighlightJsonTenThousandLines(benchmark::State& bench) {
    const std::string body = test_ui::json_body(body_lines);
    const w::SyntaxColors colours = w::SyntaxColors::for_theme(false, {});
    for (auto _ : bench) benchmark::DoNotOptimize(w::highlight_json(body, colours));
}
BENCHMARK(BM_HighlightJsonTenThousandLines)->Unit(benchmark::kMillisecond);

// The editor's whole layout without a row cache: what a change costs when nothing is reused.
void BM_EditorLayoutTenThousandLinesUncached(benchmark::State& bench) {
    const std::string body = test_ui::json_body(body_lines);
    const w::SyntaxColors colours = w::SyntaxColors::for_theme(false, {});
    const w::Layouter layout = w::layouter::editor(true, nullptr, colours);
    for (auto _ : bench) {
        benchmark::DoNotOptimize(layout(w::LayoutRequest{body, 600.0f, w::TextFont{}, nullptr}));
    }
}
BENCHMARK(BM_EditorLayoutTenThousandLinesUncached)->Unit(benchmark::kMillisecond);

}  // namespace
