/*
 * Turns two fixed colour tables into a complete Dear ImGui style. One flag picks the table;
 * apply_style() lays it over ImGui's stock colours, sets the sizes in points and scales them last.
 * The tables are compile-time constants, so the reference that palette() returns stays valid for
 * the whole run. Nothing here remembers the last theme or scale, so the style has to be applied
 * again when either changes.
 */
#include "app/ui/toolkit/visuals.hpp"

#include <imgui.h>

namespace tavelin::app::ui::toolkit {

namespace {

// The initialisers must follow the order in which Palette declares its fields. A field left out
// still compiles and turns black, because Rgb defaults to zero.
constexpr Palette dark_palette{
    .background = {0x1E, 0x1F, 0x22},
    .panel = {0x27, 0x29, 0x2D},
    .normal = {0xD4, 0xD4, 0xD4},
    .weak = {0x8F, 0x93, 0x99},
    .strong = {0xFF, 0xFF, 0xFF},
    .warning = {0xE8, 0xA1, 0x3A},
    .error = {0xF2, 0x6D, 0x6D},
    .link = {0x6C, 0xB2, 0xFF},
    .selection = {0x2F, 0x5F, 0x9E},
    .widget = {0x36, 0x39, 0x3E},
    .widget_hovered = {0x43, 0x47, 0x4E},
    .widget_active = {0x50, 0x55, 0x5D},
    .border = {0x3C, 0x3F, 0x45},
};

constexpr Palette light_palette{
    .background = {0xF5, 0xF6, 0xF7},
    .panel = {0xE6, 0xE8, 0xEB},
    .normal = {0x2B, 0x2D, 0x30},
    .weak = {0x6A, 0x6F, 0x75},
    .strong = {0x00, 0x00, 0x00},
    .warning = {0x9A, 0x52, 0x00},
    .error = {0xC4, 0x2B, 0x1C},
    .link = {0x0B, 0x5C, 0xAD},
    .selection = {0xB3, 0xD4, 0xFC},
    .widget = {0xDD, 0xE0, 0xE4},
    .widget_hovered = {0xCF, 0xD3, 0xD9},
    .widget_active = {0xBF, 0xC5, 0xCC},
    .border = {0xC6, 0xCA, 0xD0},
};

// Maps a byte to 0..1, so 0x99 (153) becomes 0.6.
ImVec4 colour(Rgb c, float alpha = 1.0f) {
    return ImVec4(static_cast<float>(c.r) / 255.0f, static_cast<float>(c.g) / 255.0f,
                  static_cast<float>(c.b) / 255.0f, alpha);
}

}  // namespace

std::uint32_t Rgb::packed() const noexcept {
    return IM_COL32(r, g, b, 255);
}

const Palette& palette(bool dark) {
    return dark ? dark_palette : light_palette;
}

// Builds on a fresh local style and not on what `out` holds, so a second call at another scale
// does not multiply sizes that were already scaled. Anything else set in `out` before is lost.
void apply_style(ImGuiStyle& out, bool dark, float scale) {
    ImGuiStyle style;
    if (dark) {
        ImGui::StyleColorsDark(&style);
    } else {
        ImGui::StyleColorsLight(&style);
    }
    const Palette& p = palette(dark);
    ImVec4* c = style.Colors;
    // Slots not assigned below keep the stock colours, so the stock call has to come first.
    c[ImGuiCol_Text] = colour(p.normal);
    c[ImGuiCol_TextDisabled] = colour(p.weak);
    c[ImGuiCol_WindowBg] = colour(p.background);
    // Zero alpha lets a child window show what lies behind it.
    c[ImGuiCol_ChildBg] = colour(p.background, 0.0f);
    c[ImGuiCol_PopupBg] = colour(p.background);
    c[ImGuiCol_MenuBarBg] = colour(p.panel);
    c[ImGuiCol_Border] = colour(p.border);
    c[ImGuiCol_BorderShadow] = colour(p.border, 0.0f);
    c[ImGuiCol_FrameBg] = colour(p.widget);
    c[ImGuiCol_FrameBgHovered] = colour(p.widget_hovered);
    c[ImGuiCol_FrameBgActive] = colour(p.widget_active);
    c[ImGuiCol_Button] = colour(p.widget);
    c[ImGuiCol_ButtonHovered] = colour(p.widget_hovered);
    c[ImGuiCol_ButtonActive] = colour(p.widget_active);
    c[ImGuiCol_Header] = colour(p.selection);
    c[ImGuiCol_HeaderHovered] = colour(p.widget_hovered);
    c[ImGuiCol_HeaderActive] = colour(p.widget_active);
    c[ImGuiCol_Separator] = colour(p.border);
    c[ImGuiCol_SeparatorHovered] = colour(p.link);
    c[ImGuiCol_SeparatorActive] = colour(p.link);
    c[ImGuiCol_ScrollbarBg] = colour(p.background, 0.0f);
    c[ImGuiCol_CheckMark] = colour(p.link);
    c[ImGuiCol_SliderGrab] = colour(p.link);
    c[ImGuiCol_SliderGrabActive] = colour(p.link);
    c[ImGuiCol_TextSelectedBg] = colour(p.selection);
    c[ImGuiCol_TitleBg] = colour(p.panel);
    c[ImGuiCol_TitleBgActive] = colour(p.panel);
    c[ImGuiCol_TitleBgCollapsed] = colour(p.panel);
    c[ImGuiCol_Tab] = colour(p.widget);
    c[ImGuiCol_TabHovered] = colour(p.widget_hovered);
    c[ImGuiCol_TabActive] = colour(p.selection);
    // The toolkit's dark style dims with a light grey, which lightens the window behind a dialog.
    c[ImGuiCol_ModalWindowDimBg] = dark ? ImVec4(0.0f, 0.0f, 0.0f, 0.45f) : ImVec4(0.2f, 0.2f, 0.2f, 0.35f);

    style.WindowPadding = ImVec2(8.0f, 8.0f);
    style.FramePadding = ImVec2(6.0f, 3.0f);
    style.ItemSpacing = ImVec2(8.0f, 4.0f);
    style.ItemInnerSpacing = ImVec2(4.0f, 4.0f);
    style.WindowRounding = 4.0f;
    style.ChildRounding = 0.0f;
    style.FrameRounding = 3.0f;
    style.PopupRounding = 3.0f;
    style.GrabRounding = 3.0f;
    style.ScrollbarSize = 12.0f;
    style.WindowBorderSize = 1.0f;
    style.ChildBorderSize = 0.0f;
    // Must follow the sizes above, which are in points: at scale 1.5 the scrollbar goes from 12 to
    // 18 pixels. ImGui rounds down, so a rounding of 3 becomes 4.
    style.ScaleAllSizes(scale);
    out = style;
}

}  // namespace tavelin::app::ui::toolkit
