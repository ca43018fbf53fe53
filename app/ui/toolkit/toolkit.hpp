#pragma once

// The toolkit layer of one window: what drawing needs beyond Dear ImGui itself. It holds the
// visuals and the fonts at the current scale, the input layer, the injected hooks (clock,
// delayed repaint, clipboard output), the sizes of resizable panels, and an optional probe
// registry. Every size that drawing uses goes through pt(): points × content scale × zoom.
//
// The window shell (or the headless harness) drives it around each frame:
//
//   Toolkit kit(files, hooks);        // after ImGui::CreateContext, before the memory file loads
//   ... a zoom, theme or content-scale change: kit.set_zoom(..) / set_theme(..) / ...
//   if (kit.prepare_frame()) { re-upload the font texture }      // between frames
//   ui::begin_frame(frame, state)     // input: shortcuts first, the rest to the toolkit
//   ImGui::NewFrame(); ... drawing ...; ImGui::Render();
//   ui::end_frame(frame)
//
// Threading: the UI thread, with the toolkit context it was made in current.

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>

#include "app/model/settings.hpp"
#include "app/ui/toolkit/fonts.hpp"
#include "app/ui/toolkit/input.hpp"
#include "app/ui/toolkit/probes.hpp"
#include "app/ui/toolkit/visuals.hpp"

struct ImFont;
struct ImGuiContext;

namespace tavelin::app::ui::images {
class TextureCache;
}

namespace tavelin::app::ui::toolkit {

// What the toolkit layer asks of its surroundings; each may be left empty.
struct Hooks {
    // The monotonic clock animations read. Empty: std::chrono::steady_clock.
    std::function<std::chrono::steady_clock::time_point()> now;
    // Asks for another frame after the delay even without input. Empty: nothing.
    std::function<void(std::chrono::milliseconds)> repaint_after;
    // Hands text to the clipboard. Empty: the toolkit's own clipboard handler.
    std::function<void(std::string_view)> copy_text;
    // The clipboard's text, for pasting. Empty: the toolkit's own clipboard handler.
    std::function<std::string()> paste_text;
};

// Memory that one kind of widget keeps between frames (text cursors, for one), made on first use
// and dropped with the toolkit.
class WidgetMemory {
  public:
    virtual ~WidgetMemory() = default;
};

// The last atlas build: its texture size and how long building it took.
struct AtlasStats {
    int width = 0;
    int height = 0;
    double build_ms = 0.0;
    float scale = 0.0f;
};

class Toolkit {
  public:
    Toolkit(std::shared_ptr<const FontFiles> files, Hooks hooks = {});
    Toolkit(const Toolkit&) = delete;
    Toolkit& operator=(const Toolkit&) = delete;
    ~Toolkit();

    // Pushed by the window shell; they take effect at the next prepare_frame().
    void set_zoom(float zoom);
    void set_theme(Theme theme);
    void set_content_scale(float scale);
    void set_system_dark(bool dark);

    // Between frames: rebuilds the font atlas when the scale changed and the style when the
    // scale or the theme did. True when the atlas was rebuilt and its texture must be uploaded.
    bool prepare_frame();
    // Takes a font atlas already built into the current context's atlas (shared between
    // contexts), so that prepare_frame() builds nothing while the scale stays `fonts.scale`.
    void adopt_fonts(const FontSet& fonts);

    InputLayer& input() noexcept { return input_; }

    // Points to pixels at the scale of this frame.
    float pt(float points) const noexcept { return points * scale_; }
    float scale() const noexcept { return scale_; }
    bool dark() const noexcept { return dark_; }
    const Palette& colours() const noexcept { return palette(dark_); }
    ImFont* font(FontRole role) const;
    const AtlasStats& atlas_stats() const noexcept { return atlas_stats_; }
    // Some face was missing or broken and the toolkit's own font stands in for it.
    bool fonts_fallback() const noexcept { return fonts_ && fonts_->fallback; }

    std::chrono::steady_clock::time_point now() const;
    void repaint_after(std::chrono::milliseconds delay) const;
    void copy_text(std::string_view text) const;
    std::string paste_text() const;

    // The memory of the widget kind T (derived from WidgetMemory), made on first use.
    template <class T>
    T& memory() {
        std::unique_ptr<WidgetMemory>& slot = memories_[std::type_index(typeid(T))];
        if (!slot) slot = std::make_unique<T>();
        return static_cast<T&>(*slot);
    }

    // Sizes of resizable panels by toolkit id. Saved ones go to the toolkit's memory file; a size
    // kept for this run only belongs to something whose id the next run gives to another (a tab).
    enum class SizeKept { Saved, ThisRun };
    float stored_size(unsigned int id, float fallback) const;
    void store_size(unsigned int id, float size, SizeKept kept = SizeKept::Saved);

    // The window's pictures on the GPU; null where there is no window (pictures then say so).
    images::TextureCache* images() const noexcept { return images_; }
    void set_images(images::TextureCache* images) noexcept { images_ = images; }

    ProbeRegistry* probes() const noexcept { return probes_; }
    void set_probes(ProbeRegistry* probes) noexcept { probes_ = probes; }
    void record(Probe probe) const;

  private:
    static void register_memory(Toolkit& self);

    std::shared_ptr<const FontFiles> files_;
    Hooks hooks_;
    InputLayer input_;
    std::optional<FontSet> fonts_;
    AtlasStats atlas_stats_;
    float zoom_ = 1.0f;
    float content_scale_ = 1.0f;
    Theme theme_ = Theme::System;
    bool system_dark_ = false;
    // What the current atlas and style were made for.
    float scale_ = 1.0f;
    bool dark_ = false;
    bool style_built_ = false;
    std::unordered_map<unsigned int, float> sizes_;
    std::unordered_map<unsigned int, float> run_sizes_;
    ProbeRegistry* probes_ = nullptr;
    images::TextureCache* images_ = nullptr;
    std::unordered_map<std::type_index, std::unique_ptr<WidgetMemory>> memories_;
    ImGuiContext* context_ = nullptr;
};

}  // namespace tavelin::app::ui::toolkit
