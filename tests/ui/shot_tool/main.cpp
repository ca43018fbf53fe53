// tavelin_ui_shot: draws one fixture state (or the glyph strip) in a real GLFW window with an
// OpenGL 3.3 core context, the way the windowed program draws, until the frames stop changing;
// then writes the framebuffer as a PNG and prints, for each sampled probe, one tab-separated line:
//
//   probe  NAME  x=.. y=.. w=.. h=..  colour=#rrggbb  bg=#rrggbb  ink=#rrggbb  ink_px=N
//          ink_x=.. ink_y=.. ink_w=.. ink_h=..  shape=HEX
//
// (pixels of the framebuffer), after "window W H" and "atlas W H BUILD_MS". The clock is fixed and
// the pointer kept out of the window, so two runs draw the same picture.

#define GLFW_INCLUDE_NONE
#include <GL/gl.h>
#include <GLFW/glfw3.h>
#include <backends/imgui_impl_glfw.h>
#include <backends/imgui_impl_opengl3.h>
#include <imgui.h>
#include <stb_image_write.h>

#include <cfloat>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include <fmt/format.h>

#include "app/ui/glfw/display_drivers.hpp"
#include "app/ui/glfw/gl_textures.hpp"
#include "app/ui/glfw/input.hpp"
#include "app/ui/images/texture_cache.hpp"
#include "app/ui/show.hpp"
#include "app/ui/toolkit/toolkit.hpp"
#include "platform/x11/x_errors.hpp"
#include "tests/ui/shot_tool/options.hpp"
#include "tests/ui/shot_tool/pixels.hpp"
#include "tests/ui/support/fixtures.hpp"
#include "tests/ui/support/glyph_strip.hpp"
#include "tests/ui/support/harness.hpp"

namespace {

using namespace tavelin;
namespace tk = app::ui::toolkit;
namespace shot = test_ui::shot;

// The upper limit on frames for a state that never settles; the last of them is captured as it
// stands.
constexpr int max_frames = 120;
// Serving the clipboard after a click: at most this long, whatever the test does.
constexpr double max_hold_seconds = 180.0;

// Returns the exit code, so that a caller can report and leave in one statement. The precision in
// the format is needed because a string_view need not end in a null character.
int fail(std::string_view message) {
    std::fprintf(stderr, "Error: %.*s\n", static_cast<int>(message.size()), message.data());
    return 1;
}

// Everything the GPU is asked to draw, so that two equal frames are known as such.
std::uint64_t draw_data_hash(const ImDrawData& data) {
    // Bytes are mixed in one at a time, so their order counts as well as their values. The
    // multiplication wraps around, which is well defined for unsigned integers. Vertices and
    // indices go in but the contents of textures do not, which is why run() asks separately
    // whether pictures are still loading.
    std::uint64_t hash = 1469598103934665603ULL;
    const auto mix = [&hash](const void* bytes, std::size_t size) {
        const auto* p = static_cast<const unsigned char*>(bytes);
        for (std::size_t i = 0; i < size; ++i) hash = (hash ^ p[i]) * 1099511628211ULL;
    };
    for (int i = 0; i < data.CmdListsCount; ++i) {
        const ImDrawList& list = *data.CmdLists[i];
        mix(list.VtxBuffer.Data, static_cast<std::size_t>(list.VtxBuffer.Size) * sizeof(ImDrawVert));
        mix(list.IdxBuffer.Data, static_cast<std::size_t>(list.IdxBuffer.Size) * sizeof(ImDrawIdx));
    }
    return hash;
}

// Reads the back buffer, so it has to run after drawing and before the buffers are swapped; after
// a swap the back buffer's contents are undefined.
shot::Image read_back(int width, int height) {
    shot::Image image{width, height, std::vector<std::uint8_t>(static_cast<std::size_t>(width) * height * 4)};
    std::vector<std::uint8_t> rows(image.rgba.size());
    glReadBuffer(GL_BACK);
    // Rows are packed without padding, as the stride below assumes.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
    // OpenGL's rows start at the bottom.
    const std::size_t stride = static_cast<std::size_t>(width) * 4;
    // Turns the picture the right way up: with a height of 3, row 0 of the image comes from row 2
    // of the buffer, row 1 from row 1 and row 2 from row 0.
    for (int y = 0; y < height; ++y) {
        std::copy_n(rows.data() + static_cast<std::size_t>(height - 1 - y) * stride, stride,
                    image.rgba.data() + static_cast<std::size_t>(y) * stride);
    }
    return image;
}

void print_probe(const std::string& name, const tk::Probe& probe, const shot::Image& image, float scale_x,
                 float scale_y) {
    // Probes are in ImGui's units and the image is in pixels, hence the scales. The corner is cut
    // down to a whole pixel and the size is rounded: at scale 1, x 10.6 and w 20.5 become 10 and
    // 21.
    const shot::Box box{static_cast<int>(probe.rect.x * scale_x), static_cast<int>(probe.rect.y * scale_y),
                        static_cast<int>(probe.rect.w * scale_x + 0.5f),
                        static_cast<int>(probe.rect.h * scale_y + 0.5f)};
    const shot::Sample s = shot::sample(image, box);
    const shot::Colour colour{probe.colour.r, probe.colour.g, probe.colour.b};
    std::printf(
        "%s\n",
        fmt::format("probe\t{}\tx={}\ty={}\tw={}\th={}\tcolour={}\tbg={}\tink={}\tink_px={}\tink_x={}\t"
                    "ink_y={}\tink_w={}\tink_h={}\tshape={:016x}",
                    name, box.x, box.y, box.w, box.h, shot::hex(colour), shot::hex(s.background),
                    shot::hex(s.ink), s.ink_pixels, s.ink_box.x, s.ink_box.y, s.ink_box.w, s.ink_box.h,
                    s.shape)
            .c_str());
}

// One frame of the state with the pointer at `mouse` (none: outside the window).
void draw(const app::AppState& state, tk::Toolkit& kit, tk::ProbeRegistry& probes,
          std::optional<ImVec2> mouse, bool down) {
    ImGui_ImplOpenGL3_NewFrame();
    ImGui_ImplGlfw_NewFrame();
    ImGuiIO& io = ImGui::GetIO();
    // Set after the GLFW backend's NewFrame, which may put the real pointer here, and before
    // ImGui::NewFrame, which reads it. ImGui takes -FLT_MAX as no pointer at all.
    io.MousePos = mouse.value_or(ImVec2(-FLT_MAX, -FLT_MAX));
    for (bool& d : io.MouseDown) d = false;
    io.MouseDown[0] = down;
    // Cleared before the state is shown, so the registry describes this frame alone. Pointers got
    // from find() earlier must not be used past this line.
    probes.clear();
    app::ui::Frame frame{&kit};
    app::ui::begin_frame(frame, state);
    ImGui::NewFrame();
    // The actions are collected because show() needs somewhere to put them, and then dropped: a
    // click here does not change the state through them.
    std::vector<app::Action> actions;
    app::ui::show(frame, state, actions);
    ImGui::Render();
    app::ui::end_frame(frame);
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
}

// Clicks the probe, then serves the window's events (a clipboard request among them) until the
// test's file appears.
int click_and_hold(const shot::Options& options, const app::AppState& state, tk::Toolkit& kit,
                   tk::ProbeRegistry& probes, GLFWwindow* window) {
    const tk::Probe* target = probes.find(options.click_after);
    if (target == nullptr) return fail("no probe " + options.click_after + " to click");
    // Worked out before the first draw(), which clears the registry that target points into.
    const ImVec2 centre(target->rect.x + target->rect.w / 2.0f, target->rect.y + target->rect.h / 2.0f);
    // Hover, press and release take a frame each, since ImGui sees one pointer state per frame and
    // an ordinary button acts on the release.
    draw(state, kit, probes, centre, false);
    draw(state, kit, probes, centre, true);
    draw(state, kit, probes, centre, false);
    glfwSwapBuffers(window);
    std::printf("clicked\n");
    // Standard output is usually buffered in full when it goes to a file or pipe. Without the
    // flush, whoever waits for this line would not see it while the window is being held.
    std::fflush(stdout);
    const double until = glfwGetTime() + max_hold_seconds;
    // Ends when the file appears or the time is up, and returns 0 in both cases. The short timeout
    // makes the loop look for the file about twenty times a second even when no event arrives.
    while (!std::filesystem::exists(options.hold_until) && glfwGetTime() < until) {
        platform::keep_x_error_handler();
        glfwWaitEventsTimeout(0.05);
    }
    return 0;
}

int run(const shot::Options& options) {
    // The glyph strip is not a fixture, so it starts from the empty state and skips the lookup
    // that would refuse its name.
    const bool glyphs = options.fixture == "glyphs";
    std::optional<app::AppState> state = glyphs ? test_ui::empty_state() : test_ui::fixture(options.fixture);
    if (!state) return fail("no fixture named " + options.fixture);
    const test_ui::Scene scene = test_ui::fixture_scene(options.fixture);

    if (glfwInit() != GLFW_TRUE) return fail("the window system did not start");
    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 3);
    glfwWindowHint(GLFW_OPENGL_PROFILE, GLFW_OPENGL_CORE_PROFILE);
    glfwWindowHint(GLFW_OPENGL_FORWARD_COMPAT, GLFW_TRUE);
    glfwWindowHint(GLFW_RESIZABLE, GLFW_FALSE);
    GLFWwindow* window = glfwCreateWindow(options.width, options.height, "tavelin_ui_shot", nullptr, nullptr);
    if (window == nullptr) {
        glfwTerminate();
        return fail("no window with an OpenGL 3.3 core context");
    }
    float content_scale = 1.0f;
    {
        float x = 1.0f;
        float y = 1.0f;
        glfwGetWindowContentScale(window, &x, &y);
        // The larger of the two axes is taken, and 1 when neither is positive. At a scale of 1.5 a
        // window asked for as 800 by 600 is resized to 1200 by 900.
        content_scale = std::max(x, y) > 0.0f ? std::max(x, y) : 1.0f;
        if (content_scale != 1.0f) {
            glfwSetWindowSize(window, static_cast<int>(static_cast<float>(options.width) * content_scale),
                              static_cast<int>(static_cast<float>(options.height) * content_scale));
        }
    }
    glfwMakeContextCurrent(window);
    // Swaps do not wait for the display's refresh, so the frames needed to settle pass quickly.
    glfwSwapInterval(0);
    tavelin::app::ui::glfw::pin_display_drivers();
    // As the program does: a failed X request is told, not the end.
    platform::log_x_errors([](const platform::XErrorReport& error) {
        std::fprintf(stderr, "X error: %s (request %d)\n", error.text.c_str(), error.request_code);
    });

    ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    // ImGui neither loads nor saves its ini file, so window positions kept from an earlier run
    // cannot alter the picture.
    io.IniFilename = nullptr;
    tk::Hooks hooks;
    hooks.now = [] { return std::chrono::steady_clock::time_point(std::chrono::seconds(1000)); };
    // The clipboard is the window's own only when a click is to copy something.
    if (options.click_after.empty()) hooks.copy_text = [](std::string_view) {};
    int result = 0;
    {
        // Pictures are decoded on threads of their own, as on the program's blocking pool.
        std::vector<std::jthread> decoders;
        // Declared before the cache that refers to it, and so destroyed after it. Both live in
        // this inner block, which ends while the window and its OpenGL context still exist.
        app::ui::glfw::GlTextures textures;
        app::ui::images::TextureCache images(
            textures, [&decoders](std::function<void()> job) { decoders.emplace_back(std::move(job)); },
            [] {});
        tk::Toolkit kit(test_ui::system_font_files(), std::move(hooks));
        kit.set_images(&images);
        kit.set_theme(options.theme);
        kit.set_zoom(options.zoom);
        kit.set_content_scale(content_scale);
        tk::ProbeRegistry probes;
        kit.set_probes(&probes);
        // With false the backend installs no callbacks of its own; the next line installs the
        // program's, which also take the toolkit.
        ImGui_ImplGlfw_InitForOpenGL(window, false);
        app::ui::glfw::install_input_callbacks(window, kit);
        ImGui_ImplOpenGL3_Init("#version 330 core");

        // Empty until a frame has been hashed, so the first frame never counts as equal to the one
        // before.
        std::optional<std::uint64_t> last;
        std::size_t click = 0;
        int click_phase = 0;
        shot::Image image;
        int fb_width = 0;
        int fb_height = 0;
        for (int frame_number = 0; frame_number < max_frames; ++frame_number) {
            glfwPollEvents();
            // When the toolkit reports a change, the font texture is replaced before the frame
            // starts, so that the frame's glyphs are drawn from the new atlas.
            if (kit.prepare_frame()) {
                ImGui_ImplOpenGL3_DestroyFontsTexture();
                ImGui_ImplOpenGL3_CreateFontsTexture();
            }
            ImGui_ImplOpenGL3_NewFrame();
            ImGui_ImplGlfw_NewFrame();
            // Whatever the pointer of the display does, nothing is hovered, but for the clicks
            // asked for: over the probe one frame, pressed the next, released the one after.
            io.MousePos = ImVec2(-FLT_MAX, -FLT_MAX);
            for (bool& down : io.MouseDown) down = false;
            const bool clicking = click < options.clicks.size();
            // Frame 0 never clicks, as no probe is registered until a frame has been drawn.
            if (clicking && frame_number > 0) {
                // The registry still holds the previous frame here. The position is copied out of
                // it before the clear further down.
                const tk::Probe* target = probes.find(options.clicks[click]);
                if (target == nullptr) {
                    result = fail("no probe " + options.clicks[click] + " to click");
                    break;
                }
                io.MousePos =
                    ImVec2(target->rect.x + target->rect.w / 2.0f, target->rect.y + target->rect.h / 2.0f);
                // Phases 0, 1 and 2 are hover, press and release. Two clicks thus take frames 1 to
                // 3 and 4 to 6, and the second probe may be one that the first click brought up.
                io.MouseDown[0] = click_phase == 1;
                if (++click_phase == 3) {
                    click_phase = 0;
                    ++click;
                }
            }
            // After the loop the registry is left with the boxes of the captured frame, which are
            // the ones printed with its pixels.
            probes.clear();

            app::ui::Frame frame{&kit};
            app::ui::begin_frame(frame, *state);
            ImGui::NewFrame();
            std::vector<app::Action> actions;
            if (glyphs) {
                test_ui::draw_glyph_strip(kit);
            } else if (scene) {
                scene(kit);
            } else {
                app::ui::show(frame, *state, actions);
            }
            ImGui::Render();
            app::ui::end_frame(frame);

            glfwGetFramebufferSize(window, &fb_width, &fb_height);
            glViewport(0, 0, fb_width, fb_height);
            const tk::Rgb background = kit.colours().background;
            glClearColor(static_cast<float>(background.r) / 255.0f, static_cast<float>(background.g) / 255.0f,
                         static_cast<float>(background.b) / 255.0f, 1.0f);
            glClear(GL_COLOR_BUFFER_BIT);
            ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
            const std::uint64_t hash = draw_data_hash(*ImGui::GetDrawData());
            // A picture still being decoded is not a settled frame.
            const bool loading = images.loading() > 0;
            // The pause gives the decoding threads time; otherwise the frame limit could be used
            // up before a picture is ready.
            if (loading) std::this_thread::sleep_for(std::chrono::milliseconds(5));
            // Without clicks or pictures the earliest capture is frame 3, if its hash equals that
            // of frame 2. A click on frames 1 to 3 moves that to frame 4 at the earliest.
            const bool settled = frame_number >= 3 && last == hash && !clicking && !loading;
            last = hash;
            if (settled || frame_number + 1 == max_frames) {
                // Capture and break come before glfwSwapBuffers, while the back buffer still holds
                // this frame.
                glFinish();
                image = read_back(fb_width, fb_height);
                break;
            }
            glfwSwapBuffers(window);
        }

        // A bare file name has an empty parent path, so the current directory is used in its
        // place.
        std::filesystem::create_directories(options.out.parent_path().empty() ? "."
                                                                              : options.out.parent_path());
        // After a click that found nothing to click, no picture is worth writing.
        const bool written = result == 0 && stbi_write_png(options.out.c_str(), image.width, image.height, 4,
                                                           image.rgba.data(), image.width * 4) != 0;
        // When a click has already failed, written is false and result is not 0, so neither branch
        // runs and no probe lines are printed.
        if (result == 0 && !written) {
            result = fail("cannot write " + options.out.string());
        } else if (written) {
            const tk::AtlasStats& atlas = kit.atlas_stats();
            std::printf("window\t%d\t%d\n", fb_width, fb_height);
            std::printf("atlas\t%d\t%d\t%.1f\n", atlas.width, atlas.height, atlas.build_ms);
            // Pixels per ImGui unit: a framebuffer 1600 wide behind a display size of 800 gives 2.
            const float scale_x = static_cast<float>(fb_width) / io.DisplaySize.x;
            const float scale_y = static_cast<float>(fb_height) / io.DisplaySize.y;
            if (options.sample_all) {
                // A probe without an id is printed under its text.
                for (const tk::Probe& probe : probes.probes()) {
                    print_probe(probe.id.empty() ? probe.text : probe.id, probe, image, scale_x, scale_y);
                }
            }
            for (const std::string& name : options.samples) {
                if (const tk::Probe* probe = probes.find(name)) {
                    print_probe(name, *probe, image, scale_x, scale_y);
                } else {
                    // A missing name does not stop the others from being printed, but the exit
                    // code becomes 3.
                    std::printf("missing\t%s\n", name.c_str());
                    result = 3;
                }
            }
        }
        // Only after a complete run: a missing sample or a failed write skips the click. The
        // picture and the probe lines therefore show the state before it.
        if (result == 0 && !options.click_after.empty())
            result = click_and_hold(options, *state, kit, probes, window);
        // Taken down while everything involved is alive: the toolkit lets go of the cache, the
        // callbacks go before the toolkit they were given, and the OpenGL backend shuts down with
        // its context still current.
        kit.set_images(nullptr);
        app::ui::glfw::remove_input_callbacks(window);
        ImGui_ImplOpenGL3_Shutdown();
        ImGui_ImplGlfw_Shutdown();
    }
    // Has to follow both backend shutdowns, which keep their data in this context.
    ImGui::DestroyContext();
    glfwDestroyWindow(window);
    glfwTerminate();
    return result;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string_view> args(argv + 1, argv + argc);
    const auto options = shot::parse_options(args);
    if (!options) {
        std::fprintf(stderr, "Error: %s\n", options.error().c_str());
        // Exit code 2 means a bad command line, as against 1 for a run that failed and 3 for a
        // sample that was not found.
        return 2;
    }
    return run(*options);
}
