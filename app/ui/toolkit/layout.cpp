/*
 * Computes window areas, item positions and shortened text from plain numbers, without touching
 * the toolkit. The functions keep no state; main_layout() relies on panel_size() for the sidebar's
 * limits.
 */
#include "app/ui/toolkit/layout.hpp"

#include <algorithm>
#include <cstdint>

namespace tavelin::app::ui::toolkit {

MainLayout main_layout(float width, float height, float menu_height, float status_height, float sidebar_width,
                       float sidebar_min, float splitter_width) {
    width = std::max(0.0f, width);
    height = std::max(0.0f, height);
    MainLayout out;
    out.menu = Rect{0.0f, 0.0f, width, std::min(menu_height, height)};
    // The menu takes its height first: with a height of 30, a menu of 20 and a status bar of 24,
    // the status bar gets 10 and the middle 0.
    const float status_h = std::min(status_height, height - out.menu.h);
    out.status = Rect{0.0f, height - status_h, width, status_h};
    const float middle_y = out.menu.bottom();
    const float middle_h = std::max(0.0f, out.status.y - middle_y);
    // At width 100 with a minimum of 150, the sidebar stays 150 wide and runs past the window, and
    // the central area gets width 0.
    const float sidebar_w = panel_size(sidebar_width, sidebar_min, width - splitter_width);
    out.sidebar = Rect{0.0f, middle_y, sidebar_w, middle_h};
    out.splitter = Rect{sidebar_w, middle_y, splitter_width, middle_h};
    const float central_x = out.splitter.right();
    out.central = Rect{central_x, middle_y, std::max(0.0f, width - central_x), middle_h};
    return out;
}

float panel_size(float wanted, float min, float max) {
    return std::max(min, std::min(wanted, max));
}

std::vector<float> right_to_left(float right, std::span<const float> widths, float spacing) {
    std::vector<float> lefts;
    lefts.reserve(widths.size());
    float edge = right;
    // With right 100, widths 30 and 20 and spacing 5, the left edges are 70 and 45.
    for (const float w : widths) {
        lefts.push_back(edge - w);
        edge -= w + spacing;
    }
    return lefts;
}

float centred(float left, float width, float item) {
    return left + std::max(0.0f, (width - item) / 2.0f);
}

std::string elide_end(std::string_view text, float max_width,
                      const std::function<float(std::string_view)>& measure) {
    if (measure(text) <= max_width) return std::string(text);
    static constexpr std::string_view ellipsis = "\u2026";
    // Code point boundaries, so that no character is cut in half.
    std::vector<std::size_t> ends;
    for (std::size_t i = 1; i <= text.size(); ++i) {
        // Bytes of the form 10xxxxxx continue a character, so a cut before one is skipped: "aé" is
        // three bytes and gives the ends 1 and 3.
        if (i == text.size() || (static_cast<std::uint8_t>(text[i]) & 0xC0) != 0x80) ends.push_back(i);
    }
    // The widest prefix that fits, by bisection over the boundaries (widths grow with length).
    std::size_t low = 0;  // number of boundaries known to fit
    std::size_t high = ends.size();
    while (low < high) {
        // Rounding up makes mid at least low + 1; with low 0 and high 1, rounding down would try 0
        // for ever.
        const std::size_t mid = (low + high + 1) / 2;
        std::string candidate(text.substr(0, ends[mid - 1]));
        candidate += ellipsis;
        if (measure(candidate) <= max_width) {
            low = mid;
        } else {
            high = mid - 1;
        }
    }
    std::string out(low == 0 ? std::string_view{} : text.substr(0, ends[low - 1]));
    out += ellipsis;
    return out;
}

}  // namespace tavelin::app::ui::toolkit
