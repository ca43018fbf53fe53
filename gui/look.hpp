#pragma once

// The window's look: the theme's colours and the scale of fonts and sizes, from the user's
// zoom and the monitor's content scale. The fonts are rasterised at the scale rounded up to
// half steps and drawn slightly smaller where needed, so that dragging the zoom does not
// rebuild the font atlas on every frame and text is never magnified.
//
// Threading: the UI thread; it changes the toolkit's current context.

#include <array>

#include "app/model/settings.hpp"
#include "gui/fonts.hpp"

namespace tavelin::gui {

class Look {
  public:
    // `system_dark`: what the System theme shows.
    Look(FontFiles files, bool system_dark);

    // Takes effect at once, for the frame being drawn.
    void set_theme(app::Theme theme);
    // Both take effect from the next frame.
    void set_zoom(float zoom);
    void set_content_scale(float scale);

    // Before a frame: rebuilds the font atlas when its scale changed. True when it did, and
    // the renderer must upload the atlas again.
    bool prepare_frame();

    bool dark() const noexcept;
    // The colour a frame is cleared to: the theme's window background, opaque.
    std::array<float, 4> background() const;
    const BuiltFonts& fonts() const noexcept { return built_; }

  private:
    void apply_style();

    FontFiles files_;
    bool system_dark_;
    app::Theme theme_ = app::Theme::System;
    float zoom_ = 1.0f;
    float content_scale_ = 1.0f;
    float atlas_scale_ = 0.0f;  // 0: no atlas yet
    float style_scale_ = 0.0f;
    BuiltFonts built_;
};

}  // namespace tavelin::gui
