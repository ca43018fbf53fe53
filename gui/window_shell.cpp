#include "gui/window_shell.hpp"

#include <GLFW/glfw3.h>
#include <backends/imgui_impl_glfw.h>
#include <backends/imgui_impl_opengl3.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <mutex>
#include <utility>

#include "app/effects/app.hpp"
#include "app/ui/glfw/display_drivers.hpp"
#include "app/ui/glfw/gl_textures.hpp"
#include "app/ui/glfw/input.hpp"
#include "app/ui/show.hpp"
#include "app/ui/toolkit/desktop_scheme.hpp"
#include "app/ui/toolkit/toolkit.hpp"
#include "gui/close_signals.hpp"
#include "gui/toolkit_memory.hpp"
#include "platform/x11/x_errors.hpp"

namespace tavelin::gui {

namespace {

constexpr std::string_view log_target = "tavelin_gui";

// GLFW reports errors through one process-wide callback, possibly from other threads.
struct WindowSystemErrors {
    std::mutex lock;
    std::string last;                      // guarded by lock
    std::shared_ptr<logging::Logger> log;  // guarded by lock
};
// Process-wide because GLFW passes no user pointer to its error callback.
WindowSystemErrors& window_system_errors() {
    static WindowSystemErrors errors;
    return errors;
}

void on_glfw_error(int code, const char* description) {
    auto& errors = window_system_errors();
    const std::lock_guard guard(errors.lock);
    // Copied, since GLFW does not promise the description beyond the callback. Only the latest one
    // is kept, for take_last_error().
    errors.last = description != nullptr ? description : "unknown error";
    logging::event(errors.log, logging::Level::Warn, log_target, "window system error", [&] {
        return std::vector<logging::Field>{{"code", std::to_string(code)}, {"error", errors.last}};
    });
}

// Frames drawn after input or a repaint request before the loop waits again. A click lands in the
// frame after its press; a list or menu it opens is measured, hidden, in the next and shows in the
// one after; a table drawn for the first time sizes its columns in its second frame.
constexpr int settle_frames = 3;

// Whether input came in between two looks at the window: pointer, buttons, wheel, keys, text.
struct InputSeen {
    double x = 0.0;
    double y = 0.0;
    int buttons = 0;
    friend bool operator==(const InputSeen&, const InputSeen&) = default;
};

InputSeen input_seen(GLFWwindow* window) {
    InputSeen seen;
    glfwGetCursorPos(window, &seen.x, &seen.y);
    for (int b = 0; b < 3; ++b) seen.buttons |= glfwGetMouseButton(window, b) == GLFW_PRESS ? 1 << b : 0;
    return seen;
}

bool input_arrived(const InputSeen& before, GLFWwindow* window, const app::ui::toolkit::InputLayer& keys) {
    const ImGuiIO& io = ImGui::GetIO();
    return input_seen(window) != before || io.MouseWheel != 0.0f || io.MouseWheelH != 0.0f ||
           !keys.presses().empty() || !keys.text().empty();
}

// Xlib's default handler would end the program on any failed request.
void log_x_errors(const std::shared_ptr<logging::Logger>& log) {
    platform::log_x_errors([log](const platform::XErrorReport& error) {
        logging::event(log, logging::Level::Warn, log_target, "X error", [&] {
            return std::vector<logging::Field>{{"error", error.text},
                                               {"code", std::to_string(error.error_code)},
                                               {"request", std::to_string(error.request_code)},
                                               {"minor", std::to_string(error.minor_code)}};
        });
    });
}

// Empties the stored text, so that an old error is not reported again with a later failure. The
// result is empty when GLFW reported nothing, and debug_text() then leaves the detail out.
std::string take_last_error() {
    auto& errors = window_system_errors();
    const std::lock_guard guard(errors.lock);
    return std::exchange(errors.last, {});
}

// A variable that is set but empty counts as no display.
bool names_a_display(const char* variable) {
    // Read on the main thread before the window exists; nothing sets the environment later.
    const char* value = std::getenv(variable);  // NOLINT(concurrency-mt-unsafe)
    return value != nullptr && *value != '\0';
}

// The larger of the two axes, or 1 when neither is positive: sizes are divided by this value as
// well as multiplied.
float content_scale_of(GLFWwindow* window) {
    float x = 1.0f;
    float y = 1.0f;
    glfwGetWindowContentScale(window, &x, &y);
    return std::max(x, y) > 0.0f ? std::max(x, y) : 1.0f;
}

// Rounds to the nearest unit: 101 points at scale 1.5 give 151.5, which becomes 152. The floor of
// 1 matters because GLFW refuses to create a window with a zero side.
int scaled(int points, float scale) {
    return std::max(1, static_cast<int>(static_cast<float>(points) * scale + 0.5f));
}

// A stored position counts only while a monitor still shows it.
bool on_some_monitor(int x, int y) {
    int count = 0;
    GLFWmonitor** monitors = glfwGetMonitors(&count);
    for (int i = 0; i < count; ++i) {
        int left = 0;
        int top = 0;
        int width = 0;
        int height = 0;
        glfwGetMonitorWorkarea(monitors[i], &left, &top, &width, &height);
        // The right and bottom edges are exclusive: a work area from 0 with width 1920 holds x
        // from 0 to 1919. Only the one point is tested, so the rest of the window may reach past
        // the monitor.
        if (x >= left && y >= top && x < left + width && y < top + height) return true;
    }
    return false;
}

}  // namespace

std::string_view ShellError::message() const {
    switch (kind) {
        case Kind::NoDisplay:
            return "no display: neither DISPLAY nor WAYLAND_DISPLAY is set";
        case Kind::Init:
            return "the window system did not start";
        case Kind::Window:
            return "the window could not be created";
        case Kind::Renderer:
            return "the OpenGL renderer did not start";
    }
    return "the window could not be created";
}

std::string ShellError::debug_text() const {
    std::string text(message());
    if (!detail.empty()) text += ": " + detail;
    return text;
}

struct WindowShell::State {
    WindowOptions options;
    GLFWwindow* window = nullptr;
    bool glfw_started = false;
    bool toolkit_started = false;
    bool glfw_backend = false;
    bool renderer = false;
    std::unique_ptr<app::ui::toolkit::Toolkit> toolkit;
    std::unique_ptr<app::ui::glfw::GlTextures> textures;
    std::unique_ptr<app::ui::images::TextureCache> images;
    bool input_callbacks = false;
    // When the toolkit layer asked for the next frame (glfwGetTime's clock); none: no hurry.
    std::optional<double> repaint_at;
    float content_scale = 1.0f;
    // What the memory file held, and the window's place while neither maximised nor
    // iconified: position in screen coordinates, size in logical points.
    WindowPlacement stored;
    WindowPlacement normal;

    void remember_normal_placement() {
        // A maximised or iconified window keeps the last normal placement, so that the size to go
        // back to is not overwritten.
        if (glfwGetWindowAttrib(window, GLFW_MAXIMIZED) == GLFW_TRUE ||
            glfwGetWindowAttrib(window, GLFW_ICONIFIED) == GLFW_TRUE) {
            return;
        }
        int x = 0;
        int y = 0;
        int width = 0;
        int height = 0;
        glfwGetWindowPos(window, &x, &y);
        glfwGetWindowSize(window, &width, &height);
        normal.x = x;
        normal.y = y;
        // The reverse of scaled(): 1500 units at scale 1.25 are kept as 1200 points, so the window
        // keeps its apparent size when it next opens on a monitor with another scale.
        normal.width = static_cast<int>(static_cast<float>(width) / content_scale + 0.5f);
        normal.height = static_cast<int>(static_cast<float>(height) / content_scale + 0.5f);
    }

    // The limits are in window units while the options are in points, so they have to be set again
    // whenever the scale changes.
    void apply_size_limits() {
        glfwSetWindowSizeLimits(window, scaled(options.min_width, content_scale),
                                scaled(options.min_height, content_scale), GLFW_DONT_CARE, GLFW_DONT_CARE);
    }

    static State& of(GLFWwindow* window) { return *static_cast<State*>(glfwGetWindowUserPointer(window)); }

    // Called while the settings text is being written. It joins the last normal placement with the
    // present maximised flag, so the next start can maximise the window and still know its normal
    // size. It needs a live window, which is why close() saves before destroying it.
    static WindowPlacement current_placement(void* user) {
        auto& state = *static_cast<State*>(user);
        WindowPlacement placement = state.normal;
        placement.maximized = glfwGetWindowAttrib(state.window, GLFW_MAXIMIZED) == GLFW_TRUE;
        return placement;
    }
};

WindowShell::WindowShell(std::unique_ptr<State> state)
    : state_(std::move(state)), ui_(std::make_shared<GlfwUiContext>()) {}

WindowShell::~WindowShell() {
    close();
}

std::expected<std::unique_ptr<WindowShell>, ShellError> WindowShell::open(WindowOptions options) {
    if (!names_a_display("DISPLAY") && !names_a_display("WAYLAND_DISPLAY")) {
        return std::unexpected(ShellError{ShellError::Kind::NoDisplay, {}});
    }
    {
        auto& errors = window_system_errors();
        const std::lock_guard guard(errors.lock);
        errors.log = options.log;
    }
    glfwSetErrorCallback(on_glfw_error);
    if (glfwInit() != GLFW_TRUE)
        return std::unexpected(ShellError{ShellError::Kind::Init, take_last_error()});

    auto owned = std::make_unique<State>();
    State& s = *owned;
    s.options = std::move(options);
    s.glfw_started = true;
    // From here on the shell's destructor takes down whatever was started.
    std::unique_ptr<WindowShell> shell(new WindowShell(std::move(owned)));

    // The toolkit first: its memory says where and how large the window was.
    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    s.toolkit_started = true;
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;  // kept by us, under the data folder
    io.IniSavingRate = 30.0f;
    register_window_section(s.stored, &State::current_placement, &s);
    // Before the memory is read: the toolkit layer keeps its panel sizes in it.
    app::ui::toolkit::Hooks hooks;
    hooks.repaint_after = [&s](std::chrono::milliseconds delay) {
        const double at = glfwGetTime() + std::chrono::duration<double>(delay).count();
        s.repaint_at = s.repaint_at ? std::min(*s.repaint_at, at) : at;
    };
    s.toolkit =
        std::make_unique<app::ui::toolkit::Toolkit>(std::make_shared<const app::ui::toolkit::FontFiles>(
                                                        app::ui::toolkit::FontFiles::read(s.options.fonts)),
                                                    std::move(hooks));
    if (s.options.memory_file) {
        if (const auto text = read_toolkit_memory(*s.options.memory_file)) {
            ImGui::LoadIniSettingsFromMemory(text->data(), text->size());
        }
    }

    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 3);
    glfwWindowHint(GLFW_OPENGL_PROFILE, GLFW_OPENGL_CORE_PROFILE);
    glfwWindowHint(GLFW_OPENGL_FORWARD_COMPAT, GLFW_TRUE);
    // Hidden until placed, so that it does not jump.
    glfwWindowHint(GLFW_VISIBLE, GLFW_FALSE);
    glfwWindowHintString(GLFW_X11_CLASS_NAME, s.options.app_id.c_str());
    glfwWindowHintString(GLFW_X11_INSTANCE_NAME, s.options.app_id.c_str());

    float scale = 1.0f;
    if (GLFWmonitor* primary = glfwGetPrimaryMonitor(); primary != nullptr) {
        float y = 1.0f;
        glfwGetMonitorContentScale(primary, &scale, &y);
        scale = std::max(scale, y) > 0.0f ? std::max(scale, y) : 1.0f;
    }
    const int width = s.stored.width > 0 ? std::max(s.stored.width, s.options.min_width) : s.options.width;
    const int height =
        s.stored.height > 0 ? std::max(s.stored.height, s.options.min_height) : s.options.height;
    s.window = glfwCreateWindow(scaled(width, scale), scaled(height, scale), s.options.title.c_str(), nullptr,
                                nullptr);
    if (s.window == nullptr) return std::unexpected(ShellError{ShellError::Kind::Window, take_last_error()});
    glfwSetWindowUserPointer(s.window, &s);
    log_x_errors(s.options.log);
    glfwMakeContextCurrent(s.window);
    glfwSwapInterval(1);
    app::ui::glfw::pin_display_drivers();

    s.content_scale = content_scale_of(s.window);
    if (s.content_scale != scale)
        glfwSetWindowSize(s.window, scaled(width, s.content_scale), scaled(height, s.content_scale));
    s.apply_size_limits();
    if (s.stored.x && s.stored.y && on_some_monitor(*s.stored.x, *s.stored.y)) {
        glfwSetWindowPos(s.window, *s.stored.x, *s.stored.y);
    }
    if (!s.options.icon.rgba.empty()) {
        GLFWimage image{s.options.icon.width, s.options.icon.height, s.options.icon.rgba.data()};
        glfwSetWindowIcon(s.window, 1, &image);
    }

    glfwSetWindowContentScaleCallback(s.window, [](GLFWwindow* window, float x, float y) {
        State& state = State::of(window);
        state.content_scale = std::max(x, y) > 0.0f ? std::max(x, y) : 1.0f;
        state.apply_size_limits();
        if (state.toolkit) state.toolkit->set_content_scale(state.content_scale);
    });
    glfwSetWindowPosCallback(s.window, [](GLFWwindow* window, int, int) {
        State::of(window).remember_normal_placement();
        ImGui::MarkIniSettingsDirty();
    });
    glfwSetWindowSizeCallback(s.window, [](GLFWwindow* window, int, int) {
        State::of(window).remember_normal_placement();
        ImGui::MarkIniSettingsDirty();
    });
    glfwSetWindowMaximizeCallback(s.window, [](GLFWwindow*, int) { ImGui::MarkIniSettingsDirty(); });

    // Keys reach the toolkit only through the toolkit layer's input layer, fed by our callbacks.
    if (!ImGui_ImplGlfw_InitForOpenGL(s.window, false)) {
        return std::unexpected(ShellError{ShellError::Kind::Renderer, take_last_error()});
    }
    s.glfw_backend = true;
    app::ui::glfw::install_input_callbacks(s.window, *s.toolkit);
    s.input_callbacks = true;
    if (!ImGui_ImplOpenGL3_Init("#version 330 core")) {
        return std::unexpected(ShellError{ShellError::Kind::Renderer, take_last_error()});
    }
    s.renderer = true;
    s.textures = std::make_unique<app::ui::glfw::GlTextures>();
    s.images = std::make_unique<app::ui::images::TextureCache>(*s.textures, s.options.decode_images,
                                                               [ui = shell->ui_] { ui->request_repaint(); });
    s.toolkit->set_images(s.images.get());

    s.toolkit->set_system_dark(app::ui::toolkit::desktop_prefers_dark());
    s.toolkit->set_content_scale(s.content_scale);
    s.toolkit->prepare_frame();
    if (!ImGui_ImplOpenGL3_CreateDeviceObjects()) {
        return std::unexpected(ShellError{ShellError::Kind::Renderer, take_last_error()});
    }
    if (s.toolkit->fonts_fallback()) {
        logging::event(s.options.log, logging::Level::Warn, log_target,
                       "fonts missing, using the built-in font", [&] {
                           return std::vector<logging::Field>{{"sans", s.options.fonts.sans.string()},
                                                              {"mono", s.options.fonts.mono.string()},
                                                              {"symbols", s.options.fonts.symbola.string()}};
                       });
    }

    glfwShowWindow(s.window);
    if (s.stored.maximized) glfwMaximizeWindow(s.window);
    s.remember_normal_placement();
    shell->ui_->attach(s.window, s.toolkit.get());
    return shell;
}

void WindowShell::run(app::effects::App& app, CloseSignals* signals) {
    State& s = *state_;
    ImGuiIO& io = ImGui::GetIO();
    int settle = 1;  // the first frame comes at once
    for (;;) {
        // GLFW puts Xlib's default handler back after some of its calls; events may hold a
        // clipboard request whose answer fails.
        platform::keep_x_error_handler();
        if (settle > 0) {
            const InputSeen before = input_seen(s.window);
            glfwPollEvents();
            --settle;
            // Input taken while settling (a click's release, the next key) needs frames of its own.
            if (input_arrived(before, s.window, s.toolkit->input())) settle = settle_frames;
        } else {
            // A text field's cursor blinks; nothing else changes while the user does nothing,
            // unless something animates and asked for its next frame.
            const double before = glfwGetTime();
            double timeout = io.WantTextInput ? 0.5 : 1.0;
            if (s.repaint_at) timeout = std::clamp(*s.repaint_at - before, 0.0, timeout);
            glfwWaitEventsTimeout(timeout);
            // A timer tick needs only the one frame.
            settle = glfwGetTime() - before < timeout * 0.9 ? settle_frames : 0;
        }
        if (signals != nullptr && signals->take()) glfwSetWindowShouldClose(s.window, GLFW_TRUE);
        const bool close_requested = glfwWindowShouldClose(s.window) == GLFW_TRUE;
        // A frame asked for (the state changed, a result came in) is drawn and then settles too.
        if (ui_->begin_frame(close_requested)) settle = std::max(settle, settle_frames);

        if (s.toolkit->prepare_frame()) {
            ImGui_ImplOpenGL3_DestroyFontsTexture();
            ImGui_ImplOpenGL3_CreateFontsTexture();
        }
        s.repaint_at.reset();  // what animates asks again while it draws
        ImGui_ImplOpenGL3_NewFrame();
        ImGui_ImplGlfw_NewFrame();
        app.logic();
        // The shortcuts take their keys before the toolkit sees the frame's input.
        app::ui::Frame frame{s.toolkit.get()};
        app::ui::begin_frame(frame, app.state());
        ImGui::NewFrame();
        app.update(frame);
        ImGui::Render();
        app::ui::end_frame(frame);

        int width = 0;
        int height = 0;
        glfwGetFramebufferSize(s.window, &width, &height);
        glViewport(0, 0, width, height);
        const app::ui::toolkit::Rgb background = s.toolkit->colours().background;
        glClearColor(static_cast<float>(background.r) / 255.0f, static_cast<float>(background.g) / 255.0f,
                     static_cast<float>(background.b) / 255.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
        glfwSwapBuffers(s.window);
        s.images->evict(s.toolkit->now());

        if (io.WantSaveIniSettings) save_memory();
        // A close request that the frame did not cancel closes the window.
        if (close_requested && glfwWindowShouldClose(s.window) == GLFW_TRUE) return;
        // The close command of this frame is the next frame's close request.
        if (ui_->take_close_command()) {
            glfwSetWindowShouldClose(s.window, GLFW_TRUE);
            settle = std::max(settle, 1);
        }
    }
}

void WindowShell::save_memory() {
    State& s = *state_;
    ImGuiIO& io = ImGui::GetIO();
    // The toolkit leaves clearing this to the program. It is cleared even when there is no file to
    // write, or run() would come back here on every frame.
    io.WantSaveIniSettings = false;
    if (!s.options.memory_file) return;
    std::size_t size = 0;
    // Runs the registered handlers, ours among them, so the placement is taken at this moment. The
    // text stays in the toolkit's own buffer and is copied with its size. A failed write is logged
    // and the program goes on.
    const char* text = ImGui::SaveIniSettingsToMemory(&size);
    if (auto written = write_toolkit_memory(*s.options.memory_file, std::string(text, size)); !written) {
        logging::event(s.options.log, logging::Level::Warn, log_target, "could not keep the window's memory",
                       [&] {
                           return std::vector<logging::Field>{{"error", written.error()}};
                       });
    }
}

void WindowShell::close() {
    if (!state_) return;
    State& s = *state_;
    if (s.renderer && s.window != nullptr) save_memory();
    ui_->detach();
    if (s.input_callbacks) app::ui::glfw::remove_input_callbacks(s.window);
    // The textures go while their context is current.
    if (s.toolkit) s.toolkit->set_images(nullptr);
    s.images.reset();
    s.textures.reset();
    if (s.renderer) ImGui_ImplOpenGL3_Shutdown();
    if (s.glfw_backend) ImGui_ImplGlfw_Shutdown();
    s.toolkit.reset();
    if (s.toolkit_started) ImGui::DestroyContext();
    if (s.window != nullptr) glfwDestroyWindow(s.window);
    if (s.glfw_started) glfwTerminate();
    platform::stop_logging_x_errors();
    {
        auto& errors = window_system_errors();
        const std::lock_guard guard(errors.lock);
        errors.log.reset();
    }
    state_.reset();
}

}  // namespace tavelin::gui
