#pragma once

// Our GLFW callbacks for one window: key and character events fill the toolkit layer's input
// layer; mouse buttons, scrolling, focus and the pointer entering or leaving go on to the
// toolkit's GLFW backend, which must have been started with install_callbacks = false so that
// keys reach the toolkit only through the input layer.
//
// GLFW callbacks carry no data of their own and the window's user pointer belongs to the shell,
// so the window-to-layer link is kept in a small table here.
//
// Threading: the UI thread (GLFW delivers events there).

struct GLFWwindow;

namespace tavelin::app::ui::toolkit {
class Toolkit;
}

namespace tavelin::app::ui::glfw {

// `kit` must outlive the link: remove it before the toolkit layer or the window goes.
void install_input_callbacks(GLFWwindow* window, toolkit::Toolkit& kit);
void remove_input_callbacks(GLFWwindow* window);

}  // namespace tavelin::app::ui::glfw
