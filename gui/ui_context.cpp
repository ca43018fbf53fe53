#include "gui/ui_context.hpp"

#include <GLFW/glfw3.h>
#include <imgui.h>

#include <mutex>

#include "app/ui/toolkit/toolkit.hpp"

namespace tavelin::gui {

void GlfwUiContext::request_repaint() noexcept {
    // One empty event per frame is enough: a burst of results costs one wake-up.
    if (repaint_posted_.exchange(true)) return;
    const std::shared_lock guard(window_lock_);
    if (window_ != nullptr) glfwPostEmptyEvent();
}

// Both show from the next frame, which is asked for at once.
void GlfwUiContext::set_zoom(float factor) {
    if (toolkit_ == nullptr) return;
    toolkit_->set_zoom(factor);
    request_repaint();
}

void GlfwUiContext::set_theme(app::Theme theme) {
    if (toolkit_ == nullptr) return;
    toolkit_->set_theme(theme);
    request_repaint();
}

void GlfwUiContext::copy_to_clipboard(std::string text) {
    if (toolkit_ != nullptr) ImGui::SetClipboardText(text.c_str());
}

void GlfwUiContext::close_window() {
    if (toolkit_ != nullptr) close_command_ = true;
}

bool GlfwUiContext::close_requested() const {
    return close_requested_;
}

void GlfwUiContext::cancel_close() {
    if (toolkit_ == nullptr) return;
    close_requested_ = false;
    glfwSetWindowShouldClose(window_, GLFW_FALSE);
}

void GlfwUiContext::attach(GLFWwindow* window, app::ui::toolkit::Toolkit* toolkit) {
    const std::unique_lock guard(window_lock_);
    window_ = window;
    toolkit_ = toolkit;
}

void GlfwUiContext::detach() {
    const std::unique_lock guard(window_lock_);
    window_ = nullptr;
    toolkit_ = nullptr;
    close_requested_ = false;
    close_command_ = false;
}

bool GlfwUiContext::begin_frame(bool close_requested) noexcept {
    close_requested_ = close_requested;
    // A read-modify-write, so that what a sender posted before it saw the mark is seen here.
    return repaint_posted_.exchange(false);
}

bool GlfwUiContext::take_close_command() noexcept {
    const bool command = close_command_;
    close_command_ = false;
    return command;
}

}  // namespace tavelin::gui
