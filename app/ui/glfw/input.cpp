/*
 * Routes a window's GLFW events to the toolkit linked with it. Installing stores the window and
 * toolkit pair in a table and sets the callbacks; each of our own callbacks looks its toolkit up
 * there and does nothing with the input layer when there is no link. Mouse and scroll events go
 * straight to the ImGui backend. Removing drops the pair and clears the same callbacks.
 */
#include "app/ui/glfw/input.hpp"

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>
#include <backends/imgui_impl_glfw.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "app/ui/glfw/keys.hpp"
#include "app/ui/toolkit/toolkit.hpp"

namespace tavelin::app::ui::glfw {

namespace {

// UI thread only; a program has a window or two.
std::vector<std::pair<GLFWwindow*, toolkit::Toolkit*>>& links() {
    static std::vector<std::pair<GLFWwindow*, toolkit::Toolkit*>> table;
    return table;
}

toolkit::Toolkit* toolkit_of(GLFWwindow* window) {
    for (const auto& [w, kit] : links()) {
        if (w == window) return kit;
    }
    return nullptr;
}

void on_key(GLFWwindow* window, int key, int scancode, int action, int mods) {
    toolkit::Toolkit* kit = toolkit_of(window);
    if (kit == nullptr) return;
    // GLFW uses the scancode only for an unknown key, so with neither there is nothing to look up.
    // The name is also null for keys that print nothing, and an empty name makes key_from_glfw go
    // by position.
    const char* name = key == GLFW_KEY_UNKNOWN && scancode == 0 ? nullptr : glfwGetKeyName(key, scancode);
    const toolkit::Key ours = key_from_glfw(key, name != nullptr ? name : "");
    const toolkit::KeyAction what = action == GLFW_PRESS    ? toolkit::KeyAction::Press
                                    : action == GLFW_REPEAT ? toolkit::KeyAction::Repeat
                                                            : toolkit::KeyAction::Release;
    kit->input().key_event(ours, what, mods_after(key, action, mods));
}

void on_char(GLFWwindow* window, unsigned int character) {
    if (toolkit::Toolkit* kit = toolkit_of(window)) kit->input().text_event(static_cast<char32_t>(character));
}

void on_focus(GLFWwindow* window, int focused) {
    // The backend hears of both gaining and losing focus, linked or not; the input layer hears
    // only of the loss.
    ImGui_ImplGlfw_WindowFocusCallback(window, focused);
    if (toolkit::Toolkit* kit = toolkit_of(window); kit != nullptr && focused == 0) kit->input().focus_lost();
}

}  // namespace

void install_input_callbacks(GLFWwindow* window, toolkit::Toolkit& kit) {
    // Drops an earlier link first, so a window has at most one entry and toolkit_of cannot return
    // a stale toolkit.
    remove_input_callbacks(window);
    links().emplace_back(window, &kit);
    glfwSetKeyCallback(window, on_key);
    glfwSetCharCallback(window, on_char);
    glfwSetWindowFocusCallback(window, on_focus);
    glfwSetMouseButtonCallback(window, ImGui_ImplGlfw_MouseButtonCallback);
    glfwSetScrollCallback(window, ImGui_ImplGlfw_ScrollCallback);
    glfwSetCursorEnterCallback(window, ImGui_ImplGlfw_CursorEnterCallback);
}

void remove_input_callbacks(GLFWwindow* window) {
    auto& table = links();
    const auto gone = std::ranges::remove(table, window, &std::pair<GLFWwindow*, toolkit::Toolkit*>::first);
    // An unlinked window keeps its callbacks, as they may belong to other code.
    if (gone.begin() == table.end()) return;
    table.erase(gone.begin(), gone.end());
    glfwSetKeyCallback(window, nullptr);
    glfwSetCharCallback(window, nullptr);
    glfwSetWindowFocusCallback(window, nullptr);
    glfwSetMouseButtonCallback(window, nullptr);
    glfwSetScrollCallback(window, nullptr);
    glfwSetCursorEnterCallback(window, nullptr);
}

}  // namespace tavelin::app::ui::glfw
