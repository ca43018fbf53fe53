#pragma once

// What the application object asks of the window (app/effects/ui_context.hpp), over GLFW and
// the toolkit. It is shared with the background tasks' senders and so may outlive the
// window: once the window has gone every call does nothing.
//
// Threading: request_repaint() from any thread; the rest on the UI thread. The shell attaches
// and detaches the window on the UI thread.

#include <atomic>
#include <shared_mutex>
#include <string>

#include "app/effects/ui_context.hpp"

struct GLFWwindow;

namespace tavelin::app::ui::toolkit {
class Toolkit;
}

namespace tavelin::gui {

class GlfwUiContext final : public app::effects::UiContext {
  public:
    void request_repaint() noexcept override;
    void set_zoom(float factor) override;
    void set_theme(app::Theme theme) override;
    void copy_to_clipboard(std::string text) override;
    void close_window() override;
    bool close_requested() const override;
    void cancel_close() override;

    // For the shell.
    void attach(GLFWwindow* window, app::ui::toolkit::Toolkit* toolkit);
    void detach();
    // At the start of a frame: clears the repaint mark (so that a later request wakes the loop
    // again) and records whether this frame's input asks to close the window. True when a
    // repaint was asked for since the last frame began.
    bool begin_frame(bool close_requested) noexcept;
    // Whether close_window() asked for a close during the frame; it becomes the next frame's input.
    bool take_close_command() noexcept;

  private:
    // Held for writing only while the window comes and goes; a repaint request reads it.
    mutable std::shared_mutex window_lock_;
    GLFWwindow* window_ = nullptr;  // guarded by window_lock_ for the repaint path
    std::atomic<bool> repaint_posted_{false};

    // UI thread only.
    app::ui::toolkit::Toolkit* toolkit_ = nullptr;
    bool close_requested_ = false;
    bool close_command_ = false;
};

}  // namespace tavelin::gui
