/*
 * Runs the real UI frame by frame in an ImGui context without a window, feeding it input and
 * collecting the actions it appends. Gestures build on frame(): they find a target among the
 * probes of the last frame, set ImGui's mouse state or the toolkit's key events, and run frames so
 * that each change is seen. Actions are returned and not applied, so the state stays as it was
 * until the caller passes another. Time comes from a clock that advances by one fixed step per
 * frame, which keeps delays independent of the machine's speed.
 */
#include "tests/ui/support/harness.hpp"

#include <imgui.h>

#include <cstdio>
#include <cstdlib>

#include "app/ui/toolkit/glyphs.hpp"

namespace tavelin::test_ui {

namespace {

constexpr float frame_seconds = 1.0f / 60.0f;

// One atlas for every harness of the process, built once at scale 1.
struct SharedAtlas {
    ImFontAtlas atlas;
    tk::FontSet fonts;

    SharedAtlas() { fonts = tk::build_fonts(atlas, *system_font_files(), 1.0f); }
};

// Built on first use and kept until the process ends, so it outlives harnesses that end before
// then. Harnesses with their own atlas never touch it.
SharedAtlas& shared_atlas() {
    static SharedAtlas shared;
    return shared;
}

// Code points of UTF-8 text; what is not UTF-8 is left out.
std::u32string code_points(std::string_view text) {
    std::u32string out;
    std::size_t i = 0;
    while (i < text.size()) {
        const auto b = static_cast<unsigned char>(text[i]);
        // The lead byte tells the length. Continuation bytes and invalid leads give 0 and are
        // skipped one at a time, as is a lead whose sequence would run past the end.
        const std::size_t length = b < 0x80           ? 1
                                   : (b >> 5) == 0x6  ? 2
                                   : (b >> 4) == 0xE  ? 3
                                   : (b >> 3) == 0x1E ? 4
                                                      : 0;
        if (length == 0 || i + length > text.size()) {
            ++i;
            continue;
        }
        // The mask drops the length bits of the lead byte. For "é" (C3 A9) the length is 2, C3 &
        // 1F is 3, and (3 << 6) | 29 gives U+00E9.
        char32_t c = length == 1 ? b : b & (0xFF >> (length + 1));
        for (std::size_t k = 1; k < length; ++k)
            c = (c << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
        out.push_back(c);
        i += length;
    }
    return out;
}

}  // namespace

// The files are read once, at the first call; later calls share the same object.
std::shared_ptr<const tk::FontFiles> system_font_files() {
    static const auto files = std::make_shared<const tk::FontFiles>(tk::FontFiles::read(tk::FontPaths{}));
    return files;
}

Harness::Harness(const app::AppState& state, HarnessOptions options)
    : state_(&state), before_(state), options_(options), clock_(std::chrono::seconds(1000)) {
    ImGuiContext* previous = ImGui::GetCurrentContext();
    // Given an atlas, ImGui uses it without owning it, so destroying this context leaves the
    // shared one intact. Given null, the context creates an atlas and frees it itself.
    context_ = ImGui::CreateContext(options_.own_atlas ? nullptr : &shared_atlas().atlas);
    ImGui::SetCurrentContext(context_);
    ImGuiIO& io = ImGui::GetIO();
    // Keeps ImGui from reading or writing a settings file, which would carry window positions from
    // one run into the next.
    io.IniFilename = nullptr;
    io.LogFilename = nullptr;
    io.DisplaySize = ImVec2(options_.width, options_.height);
    io.DeltaTime = frame_seconds;
    tk::Hooks hooks;
    // The hooks capture `this`, so the harness must stay at its address; it can be neither copied
    // nor moved.
    hooks.now = [this] { return clock_; };
    hooks.repaint_after = [this](std::chrono::milliseconds) { ++repaints_; };
    hooks.copy_text = [this](std::string_view text) { clipboard_.emplace_back(text); };
    hooks.paste_text = [this] { return clipboard_.empty() ? std::string() : clipboard_.back(); };
    kit_ = std::make_unique<tk::Toolkit>(system_font_files(), std::move(hooks));
    if (!options_.own_atlas) kit_->adopt_fonts(shared_atlas().fonts);
    kit_->set_theme(options_.theme);
    kit_->set_zoom(options_.zoom);
    kit_->set_probes(&probes_);
    // Constructing a harness leaves the caller's context current, so several can exist side by
    // side.
    ImGui::SetCurrentContext(previous);
}

Harness::~Harness() {
    ImGuiContext* previous = ImGui::GetCurrentContext();
    ImGui::SetCurrentContext(context_);
    // The toolkit goes first, while its context still exists and is current.
    kit_.reset();
    ImGui::DestroyContext(context_);
    // If this harness's own context was the current one, it is gone now and must not be made
    // current again.
    if (previous != context_) ImGui::SetCurrentContext(previous);
}

// Clearing the probes here invalidates what earlier probe() and require() calls returned, so read
// what you need before the next frame. Input set since the last frame takes effect in this one.
std::vector<app::Action> Harness::frame() {
    ImGui::SetCurrentContext(context_);
    ImGuiIO& io = ImGui::GetIO();
    io.DisplaySize = ImVec2(options_.width, options_.height);
    io.DeltaTime = frame_seconds;
    kit_->prepare_frame();
    probes_.clear();

    app::ui::Frame frame{kit_.get()};
    app::ui::begin_frame(frame, *state_);
    ImGui::NewFrame();
    std::vector<app::Action> actions;
    app::ui::show(frame, *state_, actions);
    if (extra_) extra_(frame);
    ImGui::Render();
    app::ui::end_frame(frame);

    clock_ += std::chrono::duration_cast<std::chrono::steady_clock::duration>(
        std::chrono::duration<float>(frame_seconds));
    // Compares with the copy made by the constructor or set_state. A caller that edits its state
    // in place must call set_state before the next frame, or the edit is reported as a change made
    // by drawing.
    if (options_.check_state && !(*state_ == before_)) report("drawing changed the application state");
    return actions;
}

std::vector<app::Action> Harness::frames(int count) {
    std::vector<app::Action> all;
    for (int i = 0; i < count; ++i) {
        for (app::Action& a : frame()) all.push_back(std::move(a));
    }
    return all;
}

void Harness::set_state(const app::AppState& state) {
    state_ = &state;
    before_ = state;
}

// With a failure handler that returns, the caller gets an empty static probe, so the reference is
// valid even then.
const tk::Probe& Harness::require(std::string_view id_or_text) const {
    if (const tk::Probe* found = probe(id_or_text)) return *found;
    report("no probe \"" + std::string(id_or_text) + "\" in the last frame");
    static const tk::Probe none;
    return none;
}

void Harness::move_to(std::string_view name) {
    // Before the first frame there is nothing to aim at, so one is drawn; the actions of that
    // frame are dropped.
    if (probes_.probes().empty()) frame();
    const tk::Probe& target = require(name);
    ImGui::SetCurrentContext(context_);
    ImGui::GetIO().MousePos =
        ImVec2(target.rect.x + target.rect.w / 2.0f, target.rect.y + target.rect.h / 2.0f);
}

std::vector<app::Action> Harness::hover(std::string_view name) {
    move_to(name);
    // The toolkit shows hover text after a delay; enough frames to pass it.
    return frames(40);
}

std::vector<app::Action> Harness::hover_at(float x, float y) {
    ImGui::SetCurrentContext(context_);
    ImGui::GetIO().MousePos = ImVec2(x, y);
    // 40 frames are about 0.67 seconds on the harness's clock.
    return frames(40);
}

// Runs four frames: pointer over the target, button down, and two after the release. The probes
// left afterwards are those of the second frame after the release. MouseButton's values are
// ImGui's button indices.
std::vector<app::Action> Harness::click(std::string_view name, MouseButton button) {
    move_to(name);
    std::vector<app::Action> all = frame();
    const auto b = static_cast<int>(button);
    ImGui::SetCurrentContext(context_);
    ImGui::GetIO().MouseDown[b] = true;
    for (app::Action& a : frame()) all.push_back(std::move(a));
    ImGui::SetCurrentContext(context_);
    ImGui::GetIO().MouseDown[b] = false;
    for (app::Action& a : frames(2)) all.push_back(std::move(a));
    return all;
}

// Each press and release has a frame of its own, so the two presses are two frames, about 33 ms,
// apart.
std::vector<app::Action> Harness::double_click(std::string_view name) {
    move_to(name);
    std::vector<app::Action> all = frame();
    for (int i = 0; i < 2; ++i) {
        ImGui::SetCurrentContext(context_);
        ImGui::GetIO().MouseDown[0] = true;
        for (app::Action& a : frame()) all.push_back(std::move(a));
        ImGui::SetCurrentContext(context_);
        ImGui::GetIO().MouseDown[0] = false;
        for (app::Action& a : frame()) all.push_back(std::move(a));
    }
    for (app::Action& a : frame()) all.push_back(std::move(a));
    return all;
}

std::vector<app::Action> Harness::drag(std::string_view name, float dx, float dy) {
    move_to(name);
    std::vector<app::Action> all = frame();
    ImGui::SetCurrentContext(context_);
    ImGuiIO& io = ImGui::GetIO();
    io.MouseDown[0] = true;
    for (app::Action& a : frame()) all.push_back(std::move(a));
    // From the start each time: the toolkit keeps the pointer at whole pixels.
    const ImVec2 start = io.MousePos;
    // The pointer travels in four equal steps, one per frame: a dx of 100 gives offsets 25, 50, 75
    // and 100. The button is released at the end point.
    constexpr int steps = 4;
    for (int i = 1; i <= steps; ++i) {
        ImGui::SetCurrentContext(context_);
        ImGui::GetIO().MousePos = ImVec2(start.x + dx * static_cast<float>(i) / steps,
                                         start.y + dy * static_cast<float>(i) / steps);
        for (app::Action& a : frame()) all.push_back(std::move(a));
    }
    ImGui::SetCurrentContext(context_);
    ImGui::GetIO().MouseDown[0] = false;
    for (app::Action& a : frames(2)) all.push_back(std::move(a));
    return all;
}

std::vector<app::Action> Harness::key(tk::Key key, tk::Mods mods) {
    const tk::KeyPress press{key, mods, false, false};
    return keys(std::span(&press, 1));
}

// All presses are queued before any release, so the keys of one call are down together and handled
// in a single frame. An empty span still runs two frames.
std::vector<app::Action> Harness::keys(std::span<const tk::KeyPress> presses) {
    tk::InputLayer& input = kit_->input();
    for (const tk::KeyPress& p : presses) {
        input.key_event(p.key, p.repeat ? tk::KeyAction::Repeat : tk::KeyAction::Press, p.mods);
    }
    for (const tk::KeyPress& p : presses) input.key_event(p.key, tk::KeyAction::Release, p.mods);
    std::vector<app::Action> all = frame();
    // The modifiers are let go after the frame.
    input.key_event(tk::Key::None, tk::KeyAction::Release, {});
    for (app::Action& a : frame()) all.push_back(std::move(a));
    return all;
}

std::vector<app::Action> Harness::type(std::string_view text) {
    // Sends one text event per character, not per byte, and queues the whole text before the first
    // frame.
    for (const char32_t c : code_points(text)) kit_->input().text_event(c);
    return frames(2);
}

void Harness::report(const std::string& what) const {
    if (fail_) {
        fail_(what);
        return;
    }
    std::fprintf(stderr, "ui harness: %s\n", what.c_str());
    std::abort();
}

}  // namespace tavelin::test_ui
