/*
 * Turns the theme, the zoom and the monitor's scale into the toolkit's style and font atlas. A
 * theme change restyles at once, while a scale change is only stored until prepare_frame() applies
 * it. Styling writes to the toolkit's current context, so one must exist before a Look is made.
 */
#include "gui/look.hpp"

#include <imgui.h>

#include <algorithm>
#include <cmath>

namespace tavelin::gui {

namespace {
// The caller clamps the zoom; this only keeps a broken value from reaching the toolkit.
float sane(float value) {
    return std::isfinite(value) && value > 0.0f ? std::clamp(value, 0.25f, 8.0f) : 1.0f;
}
}  // namespace

Look::Look(FontFiles files, bool system_dark) : files_(std::move(files)), system_dark_(system_dark) {
    apply_style();
}

void Look::set_theme(app::Theme theme) {
    if (theme == theme_) return;
    theme_ = theme;
    apply_style();
}

void Look::set_zoom(float zoom) {
    zoom_ = sane(zoom);
}

void Look::set_content_scale(float scale) {
    content_scale_ = sane(scale);
}

bool Look::dark() const noexcept {
    switch (theme_) {
        case app::Theme::Light:
            return false;
        case app::Theme::Dark:
            return true;
        case app::Theme::System:
            return system_dark_;
    }
    return true;
}

std::array<float, 4> Look::background() const {
    const ImVec4 colour = ImGui::GetStyle().Colors[ImGuiCol_WindowBg];
    return {colour.x, colour.y, colour.z, 1.0f};
}

bool Look::prepare_frame() {
    const float scale = content_scale_ * zoom_;
    if (scale != style_scale_) {
        style_scale_ = scale;
        apply_style();
    }
    // Only the zoom is rounded up: with content scale 2 and zoom 1.2 the atlas is built at 2 * 1.5
    // = 3, and the fonts are drawn at 2.4 / 3 = 0.8 of that.
    const float atlas_scale = content_scale_ * std::ceil(zoom_ * 2.0f) / 2.0f;
    ImGuiIO& io = ImGui::GetIO();
    io.FontGlobalScale = scale / atlas_scale;
    if (atlas_scale == atlas_scale_) return false;
    atlas_scale_ = atlas_scale;
    built_ = build_fonts(*io.Fonts, files_, atlas_scale);
    return true;
}

void Look::apply_style() {
    // Starts from a fresh style because ScaleAllSizes multiplies the sizes it finds; scaling the
    // live style again would compound.
    ImGuiStyle style;
    if (dark()) {
        ImGui::StyleColorsDark(&style);
    } else {
        ImGui::StyleColorsLight(&style);
    }
    style.WindowRounding = 4.0f;
    style.FrameRounding = 3.0f;
    style.GrabRounding = 3.0f;
    style.ScaleAllSizes(style_scale_ > 0.0f ? style_scale_ : 1.0f);
    ImGui::GetStyle() = style;
}

}  // namespace tavelin::gui
