#include "gui/ui_context.hpp"

#include <GLFW/glfw3.h>
#include <imgui.h>

#include <mutex>

#include "gui/look.hpp"

namespace tavelin::gui {

void GlfwUiContext::request_repaint() noexcept {
    // One empty event per frame is enough: a burst of results costs one wake-up.
    if (repaint_posted_.exchange(true)) return;
    const std::shared_lock guard(window_lock_);
    if (window_ != nullptr) glfwPostEmptyEvent();
}

void GlfwUiContext::set_zoom(float factor) {
    if (look_ != nullptr) look_->set_zoom(factor);
}

void GlfwUiContext::set_theme(app::Theme theme) {
    if (look_ != nullptr) look_->set_theme(theme);
}

void GlfwUiContext::copy_to_clipboard(std::string text) {
    if (look_ != nullptr) ImGui::SetClipboardText(text.c_str());
}

void GlfwUiContext::close_window() {
    if (look_ != nullptr) close_command_ = true;
}

bool GlfwUiContext::close_requested() const {
    return close_requested_;
}

void GlfwUiContext::cancel_close() {
    if (look_ == nullptr) return;
    close_requested_ = false;
    glfwSetWindowShouldClose(window_, GLFW_FALSE);
}

void GlfwUiContext::attach(GLFWwindow* window, Look* look) {
    const std::unique_lock guard(window_lock_);
    window_ = window;
    look_ = look;
}

void GlfwUiContext::detach() {
    const std::unique_lock guard(window_lock_);
    window_ = nullptr;
    look_ = nullptr;
    close_requested_ = false;
    close_command_ = false;
}

void GlfwUiContext::begin_frame(bool close_requested) noexcept {
    // A read-modify-write, so that what a sender posted before it saw the mark is seen here.
    repaint_posted_.exchange(false);
    close_requested_ = close_requested;
}

bool GlfwUiContext::take_close_command() noexcept {
    const bool command = close_command_;
    close_command_ = false;
    return command;
}

}  // namespace tavelin::gui
