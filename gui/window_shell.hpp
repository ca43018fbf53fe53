#pragma once

// The main window: GLFW 3.3 with an OpenGL 3.3 core context, and the GUI toolkit (Dear ImGui
// 1.86) with its GLFW and OpenGL 3 backends. It opens the window, runs the frame loop that
// calls the application object, keeps the toolkit's memory between runs, and closes it all.
//
// The loop waits for input (or a repaint request from another thread) instead of drawing
// continuously: an idle window wakes about once a second, for the text cursor and the
// toolkit's timers, and sooner while something animates (the toolkit layer asks for it).
//
// The toolkit layer (app/ui/toolkit) holds the visuals, the fonts and the input layer; the
// shell feeds it the window's keys through our own GLFW callbacks, pushes zoom, theme and
// content scale to it, and uploads its font atlas again whenever it is rebuilt. It owns the
// response pictures' textures (decoded off the UI thread, uploaded by the texture cache during a
// frame, given back when not drawn for a while), and logs X errors instead of letting Xlib end
// the program (a clipboard text above the X server's request limit, about 16 MiB, fails so).
//
// Threading: every member on the thread that opened the window, which becomes the UI thread.
// Only the UI context's request_repaint() may come from other threads.

#include <expected>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "app/ui/images/texture_cache.hpp"
#include "app/ui/toolkit/fonts.hpp"
#include "gui/icon.hpp"
#include "gui/ui_context.hpp"
#include "logging/logger.hpp"

namespace tavelin::app::effects {
class App;
}

namespace tavelin::gui {

class CloseSignals;

struct WindowOptions {
    std::string title = "tavelin";
    // The X11 class and instance, which desktops match to the program.
    std::string app_id = "tavelin";
    // Logical points; the monitor's content scale turns them into pixels.
    int width = 1280;
    int height = 820;
    int min_width = 640;
    int min_height = 420;
    Icon icon;
    // The toolkit's memory file; none: nothing is kept between runs.
    std::optional<std::filesystem::path> memory_file;
    app::ui::toolkit::FontPaths fonts;
    // Null: nothing is logged.
    std::shared_ptr<logging::Logger> log;
    // Where response pictures are decoded (a blocking thread); empty: they are not shown.
    app::ui::images::BlockingRunner decode_images;
};

// The window could not be opened.
struct ShellError {
    enum class Kind {
        NoDisplay,  // neither DISPLAY nor WAYLAND_DISPLAY is set
        Init,       // the window system would not start
        Window,     // no window or OpenGL 3.3 context could be created
        Renderer,   // the toolkit's OpenGL renderer would not start
    };
    Kind kind = Kind::Init;
    std::string detail;  // the window system's own words, when it gave any

    std::string_view message() const;
    // The message with the detail, for "Error: " on standard error.
    std::string debug_text() const;
};

class WindowShell {
  public:
    static std::expected<std::unique_ptr<WindowShell>, ShellError> open(WindowOptions options);

    WindowShell(const WindowShell&) = delete;
    WindowShell& operator=(const WindowShell&) = delete;
    // close()s.
    ~WindowShell();

    // Shared with the application object and every sender of actions.
    const std::shared_ptr<GlfwUiContext>& ui() const noexcept { return ui_; }

    // Runs frames until the window closes: a close request (the window's close button, the
    // close command, or a signal from `signals`) that the frame does not cancel.
    void run(app::effects::App& app, CloseSignals* signals);

    // Writes the toolkit's memory and closes the window; the UI context then does nothing.
    void close();

    struct State;

  private:
    explicit WindowShell(std::unique_ptr<State> state);
    void save_memory();

    std::unique_ptr<State> state_;
    std::shared_ptr<GlfwUiContext> ui_;
};

}  // namespace tavelin::gui
