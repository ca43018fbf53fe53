#pragma once

// Layout decisions as plain functions of sizes, so that each is tested as a table: the main
// window's panels, a resizable panel's size, rows placed from the right, centring, and text cut
// to a width.

#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tavelin::app::ui::toolkit {

struct Rect {
    float x = 0.0f;
    float y = 0.0f;
    float w = 0.0f;
    float h = 0.0f;

    float right() const noexcept { return x + w; }
    float bottom() const noexcept { return y + h; }
    bool contains(float px, float py) const noexcept {
        return px >= x && px < right() && py >= y && py < bottom();
    }
    friend bool operator==(const Rect&, const Rect&) = default;
};

// The main window's areas. The menu bar and the status bar span the whole width; the sidebar
// and its splitter span the height between them; the central area is what remains.
struct MainLayout {
    Rect menu;
    Rect status;
    Rect sidebar;
    Rect splitter;  // the sidebar's draggable right edge
    Rect central;
    friend bool operator==(const MainLayout&, const MainLayout&) = default;
};

// `sidebar_width` is the stored width; it is held between its minimum and the room there is.
MainLayout main_layout(float width, float height, float menu_height, float status_height, float sidebar_width,
                       float sidebar_min, float splitter_width);

// A resizable panel's size: `wanted` held to at least `min` and at most `max` (the room there
// is); when the room is below the minimum, the minimum wins.
float panel_size(float wanted, float min, float max);

// Left edges of items placed from `right` leftwards, the first item rightmost, `spacing` apart.
std::vector<float> right_to_left(float right, std::span<const float> widths, float spacing);

// The left edge that centres an item of `item` width in [left, left + width); never left of `left`.
float centred(float left, float width, float item);

// The text when it fits in `max_width`, else its longest start (whole code points) followed by
// "…" that fits; just "…" when nothing more does.
std::string elide_end(std::string_view text, float max_width,
                      const std::function<float(std::string_view)>& measure);

}  // namespace tavelin::app::ui::toolkit
