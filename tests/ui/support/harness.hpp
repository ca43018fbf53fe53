#pragma once

// The headless harness: the whole main window drawn by the toolkit without a window or GL, at
// 1280×820 points, one fixed frame time, with the real fonts (one atlas shared by every harness
// of the process). Gestures are given by probe id or text; each runs the frames the toolkit
// needs for it and returns every action appended meanwhile. The clipboard output and repaint
// requests are captured, and after every frame the state is checked unchanged.
//
// Threading: one thread; a harness makes its toolkit context current for each frame.

#include <chrono>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "app/model/action.hpp"
#include "app/model/state.hpp"
#include "app/ui/show.hpp"
#include "app/ui/toolkit/toolkit.hpp"

struct ImGuiContext;

namespace tavelin::test_ui {

namespace tk = app::ui::toolkit;

struct HarnessOptions {
    float width = 1280.0f;
    float height = 820.0f;
    app::Theme theme = app::Theme::Light;
    float zoom = 1.0f;
    // An atlas of its own instead of the shared one (needed for a zoom other than 1).
    bool own_atlas = false;
    // Compare the state after every frame (the benchmark leaves it out of what it measures).
    bool check_state = true;
};

enum class MouseButton { Primary = 0, Secondary = 1, Middle = 2 };

class Harness {
  public:
    // `state` must outlive the harness and is never changed by it.
    explicit Harness(const app::AppState& state, HarnessOptions options = {});
    Harness(const Harness&) = delete;
    Harness& operator=(const Harness&) = delete;
    ~Harness();

    // One frame with whatever input is pending; the actions it appended.
    std::vector<app::Action> frame();
    // `count` frames, so that layouts that need a frame to measure settle.
    std::vector<app::Action> frames(int count);

    std::vector<app::Action> click(std::string_view probe, MouseButton button = MouseButton::Primary);
    std::vector<app::Action> double_click(std::string_view probe);
    std::vector<app::Action> hover(std::string_view probe);
    // Moves the pointer to (x, y) in window pixels and waits as hover() does.
    std::vector<app::Action> hover_at(float x, float y);
    // Drags from the probe's centre by (dx, dy) pixels.
    std::vector<app::Action> drag(std::string_view probe, float dx, float dy);
    // A press and release of the key with the modifiers held, in one frame.
    std::vector<app::Action> key(tk::Key key, tk::Mods mods = {});
    // Several presses in one frame.
    std::vector<app::Action> keys(std::span<const tk::KeyPress> presses);
    std::vector<app::Action> type(std::string_view text);

    // The probes of the last frame.
    std::span<const tk::Probe> probes() const { return probes_.probes(); }
    const tk::Probe* probe(std::string_view id_or_text) const { return probes_.find(id_or_text); }
    // Like probe(), but a missing probe is reported as a failure.
    const tk::Probe& require(std::string_view id_or_text) const;

    // Everything handed to the clipboard, oldest first; a paste reads the last one.
    const std::vector<std::string>& clipboard() const noexcept { return clipboard_; }
    void put_clipboard(std::string text) { clipboard_.push_back(std::move(text)); }
    int repaint_requests() const noexcept { return repaints_; }
    tk::Toolkit& toolkit() noexcept { return *kit_; }
    ImGuiContext* context() const noexcept { return context_; }

    // Draws another state from the next frame on, keeping the toolkit's memory (panel sizes).
    void set_state(const app::AppState& state);

    // Drawn after the main window in every frame (a test's own widgets).
    void set_extra(std::function<void(app::ui::Frame&)> draw) { extra_ = std::move(draw); }
    // Called with a description when the state changed or a probe is missing; by default the
    // message goes to standard error and the process aborts.
    void set_failure(std::function<void(const std::string&)> report) { fail_ = std::move(report); }

  private:
    void move_to(std::string_view probe);
    void report(const std::string& what) const;

    const app::AppState* state_;
    app::AppState before_;
    HarnessOptions options_;
    ImGuiContext* context_ = nullptr;
    std::unique_ptr<tk::Toolkit> kit_;
    tk::ProbeRegistry probes_;
    std::chrono::steady_clock::time_point clock_;
    std::vector<std::string> clipboard_;
    int repaints_ = 0;
    std::function<void(app::ui::Frame&)> extra_;
    std::function<void(const std::string&)> fail_;
};

// The process's shared font files (the system's DejaVu and Symbola).
std::shared_ptr<const tk::FontFiles> system_font_files();

}  // namespace tavelin::test_ui
